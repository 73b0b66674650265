#include "HVOptionTable.h"

#include "HVConversionText.h"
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
constexpr char const* kConversion = "Conversion";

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
    HVOptionRow{kConversion, "--audio", "KIND", Kind::Text, 0, 0, true, "", "",
                "IHVConversionOptions::SetAudio", "--audio-format",
                "Only the sound: mp3, m4a, opus, flac, wav, or best for as it is; :QUALITY may follow",
                [](Records& r, Value const& v) { r.Note(TakeAudio(r.Conversion(), v.text)); }},
    HVOptionRow{kConversion, "--remux", "CONTAINER", Kind::Text, 0, 0, true, "", "",
                "IHVConversionOptions::SetContainer", "--remux-video",
                "Put the file into mkv or mp4 without encoding it anew",
                [](Records& r, Value const& v) { r.Note(*r.Conversion().SetContainer(v.text)); }},
    HVOptionRow{kConversion, "--embed-thumbnail", "", Kind::Flag, 0, 0, true, "", "",
                "IHVConversionOptions::SetEmbedThumbnail", "--embed-thumbnail",
                "Put the picture into the file as its cover",
                [](Records& r, Value const& /*v*/) { r.Note(*r.Conversion().SetEmbedThumbnail(true)); }},
    HVOptionRow{kConversion, "--embed-metadata", "", Kind::Flag, 0, 0, true, "", "",
                "IHVConversionOptions::SetEmbedMetadata", "--embed-metadata",
                "Put title, uploader, date, description and chapters into the file",
                [](Records& r, Value const& /*v*/) { r.Note(*r.Conversion().SetEmbedMetadata(true)); }},
    HVOptionRow{kConversion, "--embed-chapters", "", Kind::Flag, 0, 0, true, "", "",
                "IHVConversionOptions::SetEmbedChapters", "--embed-chapters",
                "Put the chapters into the file",
                [](Records& r, Value const& /*v*/) { r.Note(*r.Conversion().SetEmbedChapters(true)); }},
    HVOptionRow{
        kConversion, "--embed-subs", "", Kind::Flag, 0, 0, true, "", "",
        "IHVConversionOptions::SetEmbedSubtitles", "--embed-subs",
        "Put the subtitles of --subtitle into the file instead of beside it",
        [](Records& r, Value const& /*v*/) { r.Note(*r.Conversion().SetEmbedSubtitles(true, false)); }},
    HVOptionRow{kConversion, "--convert-subs", "TYPE", Kind::Text, 0, 0, true, "", "",
                "IHVConversionOptions::SetSubtitleFormat", "--convert-subs",
                "Convert the subtitles of --subtitle to srt, vtt or ass",
                [](Records& r, Value const& v) { r.Note(*r.Conversion().SetSubtitleFormat(v.text)); }},
    HVOptionRow{kConversion, "--sections", "PARTS", Kind::Text, 0, 0, true, "", "",
                "IHVConversionOptions::SetSections", "--download-sections",
                "Only these parts, such as 10-20,1:30-2:00 or 300-; a file for each",
                [](Records& r, Value const& v) { r.Note(TakeSections(r.Conversion(), v.text)); }},
    HVOptionRow{kConversion, "--split-chapters", "", Kind::Flag, 0, 0, true, "", "",
                "IHVConversionOptions::SetSplitChapters", "--split-chapters",
                "A file for each chapter instead of the whole",
                [](Records& r, Value const& /*v*/) { r.Note(*r.Conversion().SetSplitChapters(true)); }},
    HVOptionRow{kConversion, "--force-keyframes-at-cuts", "", Kind::Flag, 0, 0, true, "", "",
                "IHVConversionOptions::SetExactCuts", "--force-keyframes-at-cuts",
                "Cut at the very moment, which takes long; else at key frames, some seconds early",
                [](Records& r, Value const& /*v*/) { r.Note(*r.Conversion().SetExactCuts(true)); }},
    HVOptionRow{kConversion, "--sponsorblock-remove", "CATEGORIES", Kind::Text, 0, 0, true, "", "",
                "IHVConversionOptions::SetSponsorsRemoved", "--sponsorblock-remove",
                "Cut out parts that users have reported, such as sponsor,intro or all; YouTube alone",
                [](Records& r, Value const& v) { r.Note(*r.Conversion().SetSponsorsRemoved(v.text)); }},
    HVOptionRow{kConversion, "--sponsorblock-mark", "CATEGORIES", Kind::Text, 0, 0, true, "", "",
                "IHVConversionOptions::SetSponsorsMarked", "--sponsorblock-mark",
                "Mark such parts as chapters",
                [](Records& r, Value const& v) { r.Note(*r.Conversion().SetSponsorsMarked(v.text)); }},
    HVOptionRow{kConversion, "--sponsorblock-api", "SERVER", Kind::Text, 0, 0, true, "", "",
                "IHVConversionOptions::SetSponsorService", "--sponsorblock-api",
                "Ask this service for such parts",
                [](Records& r, Value const& v) { r.Note(*r.Conversion().SetSponsorService(v.text)); }},
};

} // namespace

std::span<HVOptionRow const> OptionTable() {
    return kTable;
}

} // namespace Halvorn
