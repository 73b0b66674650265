#include "HVMaskedArguments.h"

#include "HVDisplayText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Halvorn {

namespace {

constexpr std::string_view kMask = "***";

bool IsSecretOption(std::string_view arg) {
    static constexpr std::array<std::string_view, 6> kOptions = {
        "--password",    "--twofactor", "--video-password",
        "--ap-password", "--netrc-cmd", "--client-certificate-password"};
    return std::find(kOptions.begin(), kOptions.end(), arg) != kOptions.end();
}

/// "scheme://user:***@host" for "scheme://user:password@host". A proxy's address is not encoded, so its
/// password may hold any character: there all up to the last "@" belongs to the login.
std::string WithoutPassword(std::string const& arg, bool proxy) {
    auto const scheme = arg.find("://");
    if (scheme == std::string::npos)
        return arg;
    auto const start = scheme + 3;
    auto const end = proxy ? std::string::npos : arg.find_first_of("/?#", start);
    auto const at = std::string_view(arg).substr(0, end).rfind('@');
    auto const colon = arg.find(':', start);
    if (at == std::string_view::npos || at < start || colon == std::string::npos || colon > at)
        return arg;
    return arg.substr(0, colon + 1).append(kMask).append(arg, at, std::string::npos);
}

std::string Quoted(std::string const& arg) {
    auto const plain = [](unsigned char c) { return c > ' ' && c != '"' && c != '\\' && c != 0x7F; };
    if (!arg.empty() && std::all_of(arg.begin(), arg.end(), plain))
        return arg;
    std::string text = "\"";
    for (char const c : arg) {
        auto const byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < ' ' || byte == 0x7F) {
            constexpr char kDigits[] = "0123456789abcdef";
            text.append("\\x").append(1, kDigits[byte >> 4U]).append(1, kDigits[byte & 0xFU]);
        } else {
            text += c;
        }
    }
    return text + '"';
}

/// Where the part of an address that may hold a password ends, in the middle of a sentence too.
constexpr std::string_view kLoginEnd = "/?# \t\r\n\"'<>";

} // namespace

std::string MaskedAddress(std::string const& address) {
    return WithoutPassword(address, false);
}

std::string WithoutPasswords(std::string_view text) {
    std::string result;
    std::size_t done = 0;
    for (std::size_t mark; (mark = text.find("://", done)) != std::string::npos;) {
        std::size_t const end = std::min(text.find_first_of(kLoginEnd, mark + 3), text.size());
        result.append(text, done, mark - done)
            .append(MaskedAddress(std::string(text.substr(mark, end - mark))));
        done = end;
    }
    return result.append(text, done);
}

std::string MaskedArguments(std::vector<std::string> const& args) {
    std::string line;
    std::string_view previous;
    for (auto const& arg : args) {
        if (!line.empty())
            line += ' ';
        // The element before decides, whatever it is itself: too much is masked rather than too little.
        if (IsSecretOption(previous))
            line += kMask;
        else
            line +=
                Quoted(WithoutPassword(arg, previous == "--proxy" || previous == "--geo-verification-proxy"));
        previous = arg;
    }
    return line;
}

} // namespace Halvorn
