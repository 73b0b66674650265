#include "HVOptionTable.h"

#include "HVOptionRecords.h"

#include <array>
#include <limits>

namespace Halvorn {

namespace {

using Kind = HVOptionKind;
using Records = HVOptionRecords;
using Value = HVOptionValue;

constexpr int kLargest = std::numeric_limits<int>::max();

// Groups.
constexpr char const* kTools = "Tools";
constexpr char const* kNetwork = "Network";
constexpr char const* kGeo = "Geo restriction";
constexpr char const* kLogin = "Login";
constexpr char const* kCookies = "Cookies";
constexpr char const* kDownload = "Download";

// Ways to log in.
constexpr char const* kUser = "user name";
constexpr char const* kNetrc = "netrc";
constexpr char const* kProvider = "TV provider";
constexpr char const* kCertificate = "client certificate";

void SetGeoProxy(Records& r, Value const& v) {
    auto proxy = v.proxy;
    r.Geo().SetProxy(proxy);
}

constexpr std::array kTable{
    HVOptionRow{kTools, "--tool-config", "", Kind::Flag, 0, 0, false, "", "",
                "IHVGeneralOptions::SetIgnoreToolConfiguration", "--ignore-config",
                "Let your own configuration files of the tool take part; unless given, they don't",
                [](Records& r, Value const& /*v*/) { r.General().SetIgnoreToolConfiguration(false); }},
    HVOptionRow{kNetwork, "--proxy", "URL", Kind::Proxy, 0, 0, false, "", "", "IHVNetworkOptions::SetProxy",
                "--proxy",
                "Fetch through this proxy: http, https or socks5, as in socks5://user:password@host:1080",
                [](Records& r, Value const& v) { r.Network().SetProxy(v.proxy); }},
    HVOptionRow{kNetwork, "--socket-timeout", "SECONDS", Kind::Number, 1, 86400, false, "", "",
                "IHVNetworkOptions::SetSocketTimeout", "--socket-timeout",
                "Give up on a connection after so long",
                [](Records& r, Value const& v) { r.Network().SetSocketTimeout(v.number); }},
    HVOptionRow{kNetwork, "--source-address", "IP", Kind::Text, 0, 0, false, "", "",
                "IHVNetworkOptions::SetClientSideIPAddress", "--source-address",
                "Connect from this address of this machine",
                [](Records& r, Value const& v) { r.Network().SetClientSideIPAddress(v.text); }},
    HVOptionRow{kNetwork, "--user-agent", "AGENT", Kind::Text, 0, 0, false, "", "",
                "IHVNetworkOptions::SetUserAgent", "--add-headers", "What the tool calls itself to sites",
                [](Records& r, Value const& v) { r.Network().SetUserAgent(v.text); }},
    HVOptionRow{kNetwork, "--referer", "ADDRESS", Kind::Text, 0, 0, false, "", "",
                "IHVNetworkOptions::SetReferer", "--add-headers", "The page that the tool says to come from",
                [](Records& r, Value const& v) { r.Network().SetReferer(v.text); }},
    HVOptionRow{kNetwork, "--force-ipv4", "", Kind::Flag, 0, 0, false, "", "",
                "IHVNetworkOptions::SetConnectionVia", "--force-ipv4", "Connect by IPv4 only",
                [](Records& r, Value const& /*v*/) {
                    r.Network().SetConnectionVia(IHVNetworkOptions::ConnectionViaIPv4);
                }},
    HVOptionRow{kNetwork, "--force-ipv6", "", Kind::Flag, 0, 0, false, "", "",
                "IHVNetworkOptions::SetConnectionVia", "--force-ipv6", "Connect by IPv6 only",
                [](Records& r, Value const& /*v*/) {
                    r.Network().SetConnectionVia(IHVNetworkOptions::ConnectionViaIPv6);
                }},
    HVOptionRow{kNetwork, "--no-check-certificates", "", Kind::Flag, 0, 0, false, "", "",
                "IHVNetworkOptions::SetCheckCertificates", "--no-check-certificates",
                "Go on where the certificate of an https site is not in order: anybody on the way can then "
                "read passwords and change files",
                [](Records& r, Value const& /*v*/) { r.Network().SetCheckCertificates(false); }},
    HVOptionRow{kGeo, "--geo-verification-proxy", "URL", Kind::Proxy, 0, 0, false, "", "",
                "IHVGeoRestrictionOptions::SetProxy", "--geo-verification-proxy",
                "Use this proxy only to verify the country", SetGeoProxy},
    HVOptionRow{kGeo, "--xff", "VALUE", Kind::Text, 0, 0, false, "", "",
                "IHVGeoRestrictionOptions::SetXForwardedFor", "--xff",
                "Pretend another origin: default, never, an address block, or a country's two letters",
                [](Records& r, Value const& v) { r.Geo().SetXForwardedFor(v.text); }},
    HVOptionRow{kLogin, "--username", "NAME", Kind::Text, 0, 0, false, "", kUser,
                "IHVGeneralAuthentication::SetUserName", "--username", "Log in with this account",
                [](Records& r, Value const& v) { r.Login().SetUserName(v.text); }},
    HVOptionRow{kLogin, "--password", "TEXT", Kind::Secret, 0, 0, false, "--username", kUser,
                "IHVGeneralAuthentication::SetUserPWD", "--password",
                "Password of the account; - reads it from standard input or asks on a terminal",
                [](Records& r, Value const& v) { r.Login().SetUserPWD(v.text); }},
    HVOptionRow{kLogin, "--twofactor", "CODE", Kind::Secret, 0, 0, false, "--username", kUser,
                "IHVGeneralAuthentication::SetTwoFactorCode", "--twofactor", "Two-factor code of the account",
                [](Records& r, Value const& v) { r.Login().SetTwoFactorCode(v.text); }},
    HVOptionRow{kLogin, "--netrc", "", Kind::Flag, 0, 0, false, "", kNetrc, "IHVNetrcAuthentication",
                "--netrc", "Log in with what the netrc file says",
                [](Records& r, Value const& /*v*/) { r.Netrc(); }},
    HVOptionRow{kLogin, "--netrc-location", "PATH", Kind::Path, 0, 0, false, "", kNetrc,
                "IHVNetrcAuthentication::SetLocation", "--netrc-location",
                "The netrc file, or the folder that holds it",
                [](Records& r, Value const& v) { r.Netrc().SetLocation(v.text); }},
    HVOptionRow{kLogin, "--netrc-cmd", "COMMAND", Kind::Text, 0, 0, false, "", kNetrc,
                "IHVNetrcAuthentication::SetCommand", "--netrc-cmd",
                "A shell command that prints what a netrc file would hold; read in place of the file",
                [](Records& r, Value const& v) { r.Netrc().SetCommand(v.text); }},
    HVOptionRow{kLogin, "--ap-mso", "ID", Kind::Text, 0, 0, false, "", kProvider,
                "IHVAdobePassAuthentication::SetMultipleSystemOperator", "--ap-mso",
                "Log in through this TV provider; reelhaul providers lists them",
                [](Records& r, Value const& v) { r.Provider().SetMultipleSystemOperator(v.text); }},
    HVOptionRow{kLogin, "--ap-username", "NAME", Kind::Text, 0, 0, false, "--ap-mso", kProvider,
                "IHVAdobePassAuthentication::SetUserName", "--ap-username", "Account at the TV provider",
                [](Records& r, Value const& v) { r.Provider().SetUserName(v.text); }},
    HVOptionRow{kLogin, "--ap-password", "TEXT", Kind::Secret, 0, 0, false, "--ap-username", kProvider,
                "IHVAdobePassAuthentication::SetUserPWD", "--ap-password",
                "Password at the TV provider; - as with --password",
                [](Records& r, Value const& v) { r.Provider().SetUserPWD(v.text); }},
    HVOptionRow{kLogin, "--client-certificate", "FILE", Kind::Path, 0, 0, false, "", kCertificate,
                "IHVCertificateAuthentication::SetCertificateFile", "--client-certificate",
                "Log in with this certificate (PEM), which may hold the key as well",
                [](Records& r, Value const& v) { r.Certificate().SetCertificateFile(v.text); }},
    HVOptionRow{kLogin, "--client-certificate-key", "FILE", Kind::Path, 0, 0, false, "--client-certificate",
                kCertificate, "IHVCertificateAuthentication::SetCertificatePrivateKey",
                "--client-certificate-key", "Private key of the certificate",
                [](Records& r, Value const& v) { r.Certificate().SetCertificatePrivateKey(v.text); }},
    HVOptionRow{kLogin, "--client-certificate-password", "TEXT", Kind::Secret, 0, 0, false,
                "--client-certificate-key", kCertificate, "IHVCertificateAuthentication::SetCertificatePWD",
                "--client-certificate-password", "Password of the private key; - as with --password",
                [](Records& r, Value const& v) { r.Certificate().SetCertificatePWD(v.text); }},
    HVOptionRow{kLogin, "--video-password", "TEXT", Kind::Secret, 0, 0, false, "", "",
                "IHVAuthenticationOptions::SetVideoPassword", "--video-password",
                "Password of a single protected video; - as with --password",
                [](Records& r, Value const& v) { r.SetVideoPassword(v.text); }},
    HVOptionRow{
        kCookies, "--cookies", "FILE", Kind::Path, 0, 0, false, "", "",
        "IHVDownloadCookies::MallocDownloadCookies", "--cookies", "Send the cookies of this file",
        [](Records& r, Value const& v) { r.SetCookies(IHVDownloadCookies::MallocDownloadCookies(v.text)); }},
    HVOptionRow{kCookies, "--cookies-from-browser", "NAME", Kind::Browser, 0, 0, false, "", "",
                "IHVDownloadCookies::MallocDownloadCookies", "--cookies-from-browser",
                "Send the cookies of this browser, as NAME[+KEYRING][:PROFILE][::CONTAINER]",
                [](Records& r, Value const& v) {
                    auto cookies = IHVDownloadCookies::MallocDownloadCookies(v.browser);
                    cookies->SetBrowserStore(v.store);
                    r.SetCookies(cookies);
                }},
    HVOptionRow{kDownload, "--limit-rate", "RATE", Kind::Rate, 1, kLargest, true, "", "",
                "IHVGeneralOptions::SetLimitDownloadRate", "--limit-rate",
                "At most so many bytes a second; 500K and 4M are understood",
                [](Records& r, Value const& v) { r.General().SetLimitDownloadRate(v.number); }},
    HVOptionRow{kDownload, "--throttled-rate", "RATE", Kind::Rate, 1, kLargest, true, "", "",
                "IHVGeneralOptions::SetThrottledDownloadRate", "--throttled-rate",
                "Below so many bytes a second, ask the site anew",
                [](Records& r, Value const& v) { r.General().SetThrottledDownloadRate(v.number); }},
    HVOptionRow{kDownload, "--retries", "COUNT", Kind::Number, 0, 1000000, true, "", "",
                "IHVGeneralOptions::SetRetryCount", "--retries --fragment-retries",
                "Try so many times again, for the file and for each fragment; 10 is the tool's own number",
                [](Records& r, Value const& v) { r.General().SetRetryCount(v.number); }},
    HVOptionRow{kDownload, "--concurrent-fragments", "COUNT", Kind::Number, 1, 256, true, "", "",
                "IHVGeneralOptions::SetConCurrentFragments", "--concurrent-fragments",
                "Fetch so many fragments at the same time",
                [](Records& r, Value const& v) { r.General().SetConCurrentFragments(v.number); }},
    HVOptionRow{kDownload, "--keep-fragments", "", Kind::Flag, 0, 0, true, "", "",
                "IHVGeneralOptions::SetKeepFragments", "--keep-fragments",
                "Tell the tool to keep the fragments",
                [](Records& r, Value const& /*v*/) { r.General().SetKeepFragments(true); }},
    HVOptionRow{kDownload, "--keep-video", "", Kind::Flag, 0, 0, true, "", "",
                "IHVGeneralOptions::SetKeepVideo", "--keep-video",
                "Tell the tool to keep the parts of a merged file",
                [](Records& r, Value const& /*v*/) { r.General().SetKeepVideo(true); }},
    HVOptionRow{kDownload, "--buffer-size", "SIZE", Kind::Rate, 1, kLargest, true, "", "",
                "IHVGeneralOptions::SetBufferSize", "--buffer-size",
                "Size of the download buffer in bytes; 64K is understood",
                [](Records& r, Value const& v) { r.General().SetBufferSize(v.number); }},
    HVOptionRow{kDownload, "--no-resize-buffer", "", Kind::Flag, 0, 0, true, "", "",
                "IHVGeneralOptions::SetAutoResizeBufferSize", "--no-resize-buffer", "Keep the buffer's size",
                [](Records& r, Value const& /*v*/) { r.General().SetAutoResizeBufferSize(false); }},
    HVOptionRow{kDownload, "--no-part", "", Kind::Flag, 0, 0, true, "", "",
                "IHVGeneralOptions::SetUsePartFile", "--no-part",
                "Write into the file itself instead of a .part file",
                [](Records& r, Value const& /*v*/) { r.General().SetUsePartFile(false); }},
};

} // namespace

std::span<HVOptionRow const> OptionTable() {
    return kTable;
}

} // namespace Halvorn
