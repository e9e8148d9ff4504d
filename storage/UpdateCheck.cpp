#include "storage/UpdateCheck.h"
#include "storage/Settings.h"
#include "engine/core/SafeXmlReader.h"

namespace zb::updates
{
namespace
{
// The leading decimal digits of a part, without leading zeros ("" for none): compared by length and
// then digit by digit, so numbers of any size compare correctly.
std::string leadingNumber (const juce::String& part)
{
    std::string digits;
    for (auto p = part.getCharPointer(); ! p.isEmpty() && juce::CharacterFunctions::isDigit (*p); ++p)
        if (! digits.empty() || *p != '0')
            digits += (char) *p;
    return digits;
}

int compareNumbers (const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare (b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

juce::StringArray splitAtDots (const juce::String& text)
{
    juce::StringArray parts;
    int start = 0;
    for (int dot = text.indexOfChar ('.'); dot >= 0; dot = text.indexOfChar (start, '.'))
    {
        parts.add (text.substring (start, dot));
        start = dot + 1;
    }
    parts.add (text.substring (start));
    return parts;
}

bool isSafeVersion (const juce::String& version)
{
    return version.isNotEmpty() && version.containsOnly ("0123456789.") && version.containsChar ('.') && version.length() <= 20;
}

bool isSafeLink (const juce::String& link)
{
    if (! link.startsWithIgnoreCase ("https://") || link.length() > 500 || link.containsAnyOf (" \"<>\n\r\t"))
        return false;

    // Other control characters have no place in an address either, and a character that is not a
    // Unicode scalar value would make the settings file that stores the link unreadable.
    for (auto p = link.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 || c == 0x7f || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
            return false;
    }
    return true;
}

// In small pieces, so that a request asked to stop ends soon and a server that trickles or never
// stops sending cannot hold the thread or fill the memory. False when the body was cut short.
bool readBody (juce::InputStream& stream, std::string& body)
{
    const auto started = juce::Time::getMillisecondCounter();
    char piece[256];
    while (! juce::Thread::currentThreadShouldExit())
    {
        const int n = stream.read (piece, (int) sizeof (piece));
        if (n <= 0)
            break;
        body.append (piece, (size_t) n);
        if (body.size() > maxAnswerBytes || juce::Time::getMillisecondCounter() - started > (juce::uint32) maxReadMs)
            return false;
    }
    return true;
}

bool isExponentMark (std::string_view text, size_t i)
{
    return i < text.size() && (text[i] == 'e' || text[i] == 'E');
}

// What the framework's JSON parser cannot take safely, checked outside strings: brackets nested so
// deep that its recursion would run through the thread's whole stack, and digit runs so long that
// its integer arithmetic overflows (64 bits for a number, 32 for an exponent).
bool fitsTheJsonParser (std::string_view text, int maxDepth)
{
    int depth = 0, digits = 0, maxDigits = 18;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (! inString && c >= '0' && c <= '9')
        {
            if (++digits == 1)
            {
                const bool exponent = i > 0 && (isExponentMark (text, i - 1)
                                                || ((text[i - 1] == '+' || text[i - 1] == '-') && i > 1 && isExponentMark (text, i - 2)));
                maxDigits = exponent ? 9 : 18;
            }
            if (digits > maxDigits)
                return false;
            continue;
        }
        digits = 0;

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }
    return true;
}

// Scheme, host and port of an address, all in one text for comparing ("https://quaverline.com:443");
// empty when the address is not a plain http or https one with a host of letters, digits, dots and
// dashes and an optional port. Anything more could make this code and the network library disagree
// about which host is meant.
juce::String originOf (const juce::String& address)
{
    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    if ((scheme != "https" && scheme != "http") || ! address.contains ("://"))
        return {};

    const auto rest = address.fromFirstOccurrenceOf ("://", false, false);
    const int end = rest.indexOfAnyOf ("/?#");
    const auto authority = end < 0 ? rest : rest.substring (0, end);
    const auto host = authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    const auto port = authority.fromFirstOccurrenceOf (":", false, false);
    if (host.isEmpty() || ! host.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789.-")
        || (authority.containsChar (':') && (port.isEmpty() || ! port.containsOnly ("0123456789") || port.length() > 5)))
        return {};

    const int number = port.isEmpty() ? (scheme == "https" ? 443 : 80) : port.getIntValue();
    return scheme + "://" + host + ":" + juce::String (number);
}

juce::String textProperty (const juce::var& object, const char* name)
{
    return object[name].toString();   // absent: void, which reads as empty
}
} // namespace

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto partsA = splitAtDots (a.trim()), partsB = splitAtDots (b.trim());
    for (int i = 0; i < std::max (partsA.size(), partsB.size()); ++i)
        if (const int c = compareNumbers (leadingNumber (partsA[i]), leadingNumber (partsB[i])); c != 0)
            return c;
    return 0;
}

Release checked (Release r)
{
    r.version = r.version.trim();
    if (! isSafeVersion (r.version))
        r.version = {};

    for (auto* link : { &r.page, &r.mac, &r.windows })
    {
        *link = link->trim();
        if (! isSafeLink (*link))
            *link = {};
    }
    return r;
}

Answer parseAnswer (int status, std::string_view body)
{
    Answer answer;
    if (status != 200 || body.empty() || body.size() > maxAnswerBytes)
        return answer;

    // An answer that is not a JSON object (a captive portal's page, a cut-off transfer) is no answer:
    // taking it as one would store an empty release and report the program as up to date.
    if (body.find ('\0') != std::string_view::npos || ! isValidUtf8 (body.data(), body.size())
        || ! fitsTheJsonParser (body, maxAnswerNesting))
        return answer;

    juce::var root;
    if (juce::JSON::parse (juce::String::fromUTF8 (body.data(), (int) body.size()), root).failed() || ! root.isObject()
        || root.getDynamicObject() == nullptr)
        return answer;

    answer.ok = true;
    const auto& product = root["zumbrel"];
    if (product.getDynamicObject() != nullptr)
        answer.release = checked ({ textProperty (product, "version"), textProperty (product, "page"),
                                    textProperty (product, "mac"), textProperty (product, "windows") });
    return answer;
}

bool isAcceptableServer (const juce::String& address)
{
    if (address.startsWithIgnoreCase ("https://"))
        return isSafeLink (address);

    // Plain HTTP only to this computer, where a test serves canned answers.
    for (const auto* local : { "http://127.0.0.1", "http://localhost" })
    {
        const juce::String prefix (local);
        if (address == prefix || address.startsWith (prefix + ":") || address.startsWith (prefix + "/"))
            return isSafeLink ("https://" + address.fromFirstOccurrenceOf ("://", false, false));
    }
    return false;
}

juce::String redirectTarget (const juce::String& current, const juce::String& location, const juce::String& server)
{
    const auto target = location.trim();
    const auto currentOrigin = originOf (current);
    if (target.isEmpty() || currentOrigin.isEmpty())
        return {};

    juce::String resolved;
    if (target.contains ("://"))
        resolved = target;
    else if (target.startsWith ("//"))
        resolved = current.upToFirstOccurrenceOf ("://", false, false) + ":" + target;
    else if (target.startsWithChar ('/'))
        resolved = current.upToFirstOccurrenceOf ("://", true, false)
                 + current.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false) + target;
    else
        resolved = current.upToLastOccurrenceOf ("/", true, false) + target;

    // The same checks as a link the program would open, on the secure form of the address.
    const bool plainEnough = isSafeLink ("https://" + resolved.fromFirstOccurrenceOf ("://", false, false));
    const auto origin = originOf (resolved);
    return plainEnough && origin.isNotEmpty() && origin == originOf (server) ? resolved : juce::String();
}

juce::String serverAddress()
{
    const auto configured = getSetting ("updateServer", {}).trim();
    return isAcceptableServer (configured) ? configured : juce::String (defaultServer);
}

//==============================================================================
Checker::Checker (int connectionTimeoutMilliseconds)
    : juce::Thread ("Zumbrel update check"), timeoutMs (connectionTimeoutMilliseconds)
{
}

Checker::~Checker()
{
    cancelPendingUpdate();
    stopThread (7000);
    callbacks.clear();
}

void Checker::request (Callback callback)
{
    callbacks.push_back (std::move (callback));
    if (inFlight)
        return;

    inFlight = true;
    {
        const std::lock_guard<std::mutex> guard (lock);
        address = serverAddress();
    }

    // The last check's thread has delivered but may still be on its way out.
    waitForThreadToExit (2000);
    if (! startThread (juce::Thread::Priority::low))
    {
        const std::lock_guard<std::mutex> guard (lock);
        ok = false;
        result = {};
        triggerAsyncUpdate();
    }
}

void Checker::run()
{
    juce::String server;
    {
        const std::lock_guard<std::mutex> guard (lock);
        server = address.isNotEmpty() ? address : juce::String (defaultServer);
    }

    int status = 0;
    std::string body;
    bool complete = false;

    // Redirects are followed here, not by the network library, so that none leads away from the
    // service: a redirect to another host, or down to plain http, would let anyone on the way answer.
    auto url = server.trimCharactersAtEnd ("/") + latestPath;
    for (int hop = 0; hop <= maxRedirects && ! threadShouldExit(); ++hop)
    {
        juce::StringPairArray headers;
        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (timeoutMs)
                                 .withExtraHeaders ("Accept: application/json")
                                 .withNumRedirectsToFollow (0)
                                 .withResponseHeaders (&headers)
                                 .withStatusCode (&status);
        auto stream = juce::URL (url).createInputStream (options);

        if (status >= 300 && status < 400)
        {
            url = redirectTarget (url, headers.getValue ("Location", {}), server);
            status = 0;
            if (url.isEmpty())
                break;
            continue;
        }

        if (stream != nullptr && ! threadShouldExit())
            complete = readBody (*stream, body);
        break;
    }

    if (threadShouldExit())
        return;

    const auto answer = parseAnswer (complete ? status : 0, body);
    {
        const std::lock_guard<std::mutex> guard (lock);
        ok = answer.ok;
        result = answer.release;
    }
    triggerAsyncUpdate();
}

void Checker::handleAsyncUpdate()
{
    bool answeredOk = false;
    Release release;
    {
        const std::lock_guard<std::mutex> guard (lock);
        answeredOk = ok;
        release = result;
    }

    // Taken out first: a callback may start the next check, or even release the last processor
    // and with it this checker, so only locals are used from here on.
    auto waiting = std::move (callbacks);
    callbacks.clear();
    inFlight = false;

    for (auto& callback : waiting)
        if (callback)
            callback (answeredOk, release);
}
} // namespace zb::updates
