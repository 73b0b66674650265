#pragma once
/// \class Halvorn::IHVProxy
/// One proxy server, for all traffic of the tool (IHVNetworkOptions) or for geo verification alone
/// (IHVGeoRestrictionOptions).
///
/// Thread-safety: none; set a proxy up before it goes to a record that a task uses. Ownership: shared
/// pointers.

#include "HVExport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {

class HV_EXPORT IHVProxy {
public:
    /// The protocol that is spoken with the proxy.
    enum ProxyScheme : std::int32_t { ProxySchemeHttp = 0, ProxySchemeHttps = 1, ProxySchemeSocks5 = 2 };

    /// As a port: none is named, the scheme's own one is used. 0.
    static const int HVProxyNoPort;

    ///@{
    /// Makes no object: always empty. A proxy is made by the form with arguments.
    static std::shared_ptr<IHVProxy> MallocProxy();
    /// A proxy with these values. Without a host it has no address; user name and password may be empty.
    static std::shared_ptr<IHVProxy> MallocProxy(ProxyScheme scheme, std::string const& hostNameOrIP,
                                                 int hostPort, std::string const& userName,
                                                 std::string const& userPWD);
    ///@}
    /// "http", "https" or "socks5"; any other value is logged and gives an empty text.
    static std::string GetSchemeName(ProxyScheme scheme);

    ///@{
    /// Not checked: an unknown scheme leaves the proxy without an address.
    virtual void SetProxyScheme(ProxyScheme scheme) = 0;
    virtual ProxyScheme GetProxyScheme() const = 0;
    ///@}
    ///@{
    /// Name or address of the host; an IPv6 address in brackets.
    virtual void SetHostNameOrIP(std::string const& hostNameOrIP) = 0;
    virtual std::string const& GetHostNameOrIP() const = 0;
    ///@}
    ///@{
    /// Not checked: any number but HVProxyNoPort stands in the address as it is.
    virtual void SetHostPort(int hostPort) = 0;
    virtual int GetHostPort() const = 0;
    virtual void SetUserName(std::string const& userName) = 0;
    virtual std::string const& GetUserName() const = 0;
    ///@}
    ///@{
    /// Counts only beside a user name.
    virtual void SetUserPWD(std::string const& userPWD) = 0;
    virtual std::string const& GetUserPWD() const = 0;
    ///@}
    /// The proxy's address, "scheme://user:password@host:port/"; empty without a host or with an unknown
    /// scheme. Nothing in it is escaped: an application that sets a name or a password with special
    /// characters encodes them.
    virtual std::string BuildProxyURL() const = 0;
    /// A proxy of its own with the same values.
    virtual std::shared_ptr<IHVProxy> Clone() const = 0;

    /// GetSchemeName of this proxy's scheme.
    std::string SchemeName() const;

protected:
    ~IHVProxy() = default;
};

} // namespace Halvorn
