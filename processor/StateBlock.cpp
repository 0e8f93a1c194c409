#include "processor/StateBlock.h"

#include "engine/ParameterTable.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace tavrelin
{

namespace
{
constexpr juce::uint32 kMagic = 0x21324356; // "VC2!"

bool isValidUtf8 (const unsigned char* text, size_t length)
{
    size_t i = 0;
    while (i < length)
    {
        const unsigned char c = text[i];
        size_t extra;
        juce::uint32 codePoint;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; codePoint = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; codePoint = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; codePoint = c & 0x07; }
        else return false;

        if (i + extra >= length)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (text[i + k] & 0x3F);
        }
        const juce::uint32 smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Walks the text the way the framework's parser will, without recursing, and
// accepts only the plain form a state block takes: an optional declaration,
// comments, one root element, elements with quoted attributes, text, and the
// five named and the numeric character references. Counting tags alone is
// not enough: "/>" in text or in an attribute value, "</" in a comment and
// tags inside an entity name all fool a count, and a DOCTYPE can declare an
// entity that expands itself until the stack is gone.
class PlainXmlWalk
{
public:
    PlainXmlWalk (const char* textIn, size_t lengthIn) : text (textIn), length (lengthIn) {}

    bool isPlainAndNoDeeperThan (int maxDepth)
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<?")) { if (! skipPast ("<?", "?>")) return false; }
            else if (startsWith ("<!--")) { if (! skipPast ("<!--", "-->")) return false; }
            else break;
        }

        int depth = 0;
        for (;;)
        {
            // A start tag.
            if (! startsWith ("<"))
                return false;
            ++pos;
            if (! skipName() || ++depth > maxDepth)
                return false;

            for (int attributes = 0;; ++attributes)
            {
                skipSpace();
                if (startsWith ("/>")) { pos += 2; --depth; break; }
                if (startsWith (">")) { ++pos; break; }
                if (attributes == kMaxStateAttributes || ! skipName())
                    return false;
                skipSpace();
                if (! startsWith ("="))
                    return false;
                ++pos;
                skipSpace();
                if (! skipQuotedValue())
                    return false;
            }

            // Content up to the next start tag; the parser reads nothing
            // after the root's end.
            for (;;)
            {
                if (depth == 0)
                    return true;
                if (pos >= length)
                    return false;
                if (text[pos] == '&')
                {
                    if (! skipReference())
                        return false;
                }
                else if (text[pos] != '<')
                {
                    ++pos;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("<!--", "-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast ("<?", "?>"))
                        return false;
                }
                else if (startsWith ("</"))
                {
                    pos += 2;
                    if (! skipName())
                        return false;
                    skipSpace();
                    if (! startsWith (">"))
                        return false;
                    ++pos;
                    --depth;
                }
                else
                {
                    break;
                }
            }
        }
    }

private:
    const char* text;
    size_t length;
    size_t pos = 0;

    bool startsWith (const char* s) const
    {
        const auto n = std::strlen (s);
        return pos + n <= length && std::memcmp (text + pos, s, n) == 0;
    }

    // The terminator is looked for after the opener, as the parser does:
    // "<!-->" does not end a comment.
    bool skipPast (const char* opener, const char* terminator)
    {
        const auto n = std::strlen (terminator);
        for (auto i = pos + std::strlen (opener); i + n <= length; ++i)
            if (std::memcmp (text + i, terminator, n) == 0)
            {
                pos = i + n;
                return true;
            }
        return false;
    }

    void skipSpace()
    {
        while (pos < length && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
    }

    // The parser's name characters, ASCII only, and a first one that the
    // framework's XML elements accept as a name's start.
    static bool isNameStart (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    static bool isNameChar (char c)
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    bool skipName()
    {
        if (pos >= length || ! isNameStart (text[pos]))
            return false;
        while (pos < length && isNameChar (text[pos]))
            ++pos;
        return true;
    }

    bool skipQuotedValue()
    {
        if (pos >= length || (text[pos] != '"' && text[pos] != '\''))
            return false;
        const char quote = text[pos++];
        while (pos < length)
        {
            const char c = text[pos];
            if (c == quote) { ++pos; return true; }
            if (c == '<')
                return false;
            if (c == '&')
            {
                if (! skipReference())
                    return false;
            }
            else
            {
                ++pos;
            }
        }
        return false;
    }

    // "&amp;" and its kin in any letter case, as the parser takes them, or a
    // numeric reference to a Unicode scalar value.
    bool skipReference()
    {
        ++pos;
        for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            size_t n = 0;
            while (name[n] != 0 && pos + n < length && std::tolower ((unsigned char) text[pos + n]) == name[n])
                ++n;
            if (name[n] == 0)
            {
                pos += n;
                return true;
            }
        }

        if (pos >= length || text[pos] != '#')
            return false;
        ++pos;
        const bool hex = pos < length && (text[pos] == 'x' || text[pos] == 'X');
        pos += hex ? 1 : 0;
        juce::uint32 code = 0;
        int digits = 0;
        for (; pos < length && text[pos] != ';'; ++pos, ++digits)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[pos])
                                  : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
            if (digit < 0 || digits >= 7)
                return false;
            code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
        }
        if (pos >= length || digits == 0 || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        ++pos;
        return true;
    }
};

// A whole number text, nothing else: "abc", "1x" and "" are not numbers.
bool parseNumber (const juce::var& value, double& result)
{
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        result = (double) value;
        return true;
    }
    if (! value.isString())
        return false;
    const auto text = value.toString().trim();
    if (text.isEmpty())
        return false;
    const char* start = text.toRawUTF8();
    char* end = nullptr;
    result = std::strtod (start, &end);
    return end != start && *end == '\0';
}

// Makes an element fit for the state tree. The parser keeps every attribute
// of an element, repeated names too, and the state tree reads the first of a
// name but writes out the last: a parameter would play one value and save
// another. Only the last of each name is kept; a "base64:" name stands for
// the name after the prefix, as the state tree reads it. Text has no place in
// a state tree and is dropped.
void tidyForStateTree (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    const int count = element.getNumAttributes();
    std::vector<juce::String> keys ((size_t) count);
    std::map<juce::String, int> lastOfKey;
    for (int i = 0; i < count; ++i)
    {
        const auto name = element.getAttributeName (i);
        juce::MemoryBlock decoded;
        keys[(size_t) i] = name.startsWith ("base64:") && decoded.fromBase64Encoding (element.getAttributeValue (i))
                               ? name.substring (7)
                               : name;
        lastOfKey[keys[(size_t) i]] = i;
    }

    if ((int) lastOfKey.size() < count)
    {
        std::vector<std::pair<juce::String, juce::String>> kept;
        for (int i = 0; i < count; ++i)
            if (lastOfKey[keys[(size_t) i]] == i)
                kept.emplace_back (element.getAttributeName (i), element.getAttributeValue (i));
        element.removeAllAttributes();
        for (const auto& [name, value] : kept)
            element.setAttribute (name, value);
    }

    for (auto* child : element.getChildIterator())
        tidyForStateTree (*child);
}

bool isProgram (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase ("PROGRAM");
}

int programsWithin (const juce::XmlElement& element)
{
    int count = 0;
    for (auto* child : element.getChildIterator())
        count += (isProgram (*child) ? 1 : 0) + programsWithin (*child);
    return count;
}
} // namespace

std::unique_ptr<juce::XmlElement> decodeStateBlock (const void* data, int size)
{
    if (data == nullptr || size <= 8 || size > kMaxStateBlockBytes + 9)
        return nullptr;

    const auto* bytes = static_cast<const unsigned char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kMagic)
        return nullptr;
    const auto declared = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared <= 0)
        return nullptr;

    // A length beyond the data present is cut to the data present; the text
    // ends at its terminating zero, if the block carries one.
    auto length = (size_t) std::min (declared, size - 8);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    if (const void* zero = std::memchr (text, 0, length))
        length = (size_t) (static_cast<const char*> (zero) - text);

    if (! isValidUtf8 (bytes + 8, length) || ! PlainXmlWalk (text, length).isPlainAndNoDeeperThan (kMaxStateNesting))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

juce::XmlElement* findProgram (const juce::XmlElement& xml)
{
    for (auto* child : xml.getChildIterator())
        if (isProgram (*child))
            return child;
    return nullptr;
}

bool namesOnePresetAtMost (const juce::XmlElement& xml)
{
    const int programs = programsWithin (xml);
    return programs == 0 || (programs == 1 && findProgram (xml) != nullptr);
}

juce::ValueTree sanitisedState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& current)
{
    juce::XmlElement cleaned (xml);
    tidyForStateTree (cleaned);
    juce::ValueTree tree (current.state.getType());
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (cleaned), nullptr);

    // Tagged "PROGRAM" whatever its case: written back in another case, it
    // would leave the next block without one. Its NAME is the preset's name,
    // read from the first NAME given, where the state tree keeps the last.
    if (const auto* program = findProgram (xml))
    {
        static const juce::Identifier programType ("PROGRAM"), nameProperty ("NAME");
        for (int c = 0; c < tree.getNumChildren(); ++c)
        {
            const auto loaded = tree.getChild (c);
            if (! loaded.getType().toString().equalsIgnoreCase (programType.toString()))
                continue;
            juce::ValueTree named (programType);
            named.copyPropertiesAndChildrenFrom (loaded, nullptr);
            named.setProperty (nameProperty, program->getStringAttribute ("NAME"), nullptr);
            tree.removeChild (c, nullptr);
            tree.addChild (named, c, nullptr);
            break;
        }
    }

    static const juce::Identifier idProperty ("id"), valueProperty ("value"), paramType ("PARAM");

    for (int index = 0; index < kNumParameters; ++index)
    {
        const juce::String id (kParameterTable[index].paramID);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (current.getParameter (id));
        if (parameter == nullptr)
            continue;

        // The last PARAM with the id counts; earlier ones are dropped.
        juce::ValueTree entry;
        for (int c = tree.getNumChildren(); --c >= 0;)
        {
            auto child = tree.getChild (c);
            if (! child.hasType (paramType) || child.getProperty (idProperty).toString() != id)
                continue;
            if (! entry.isValid())
                entry = child;
            else
                tree.removeChild (c, nullptr);
        }

        const float currentValue = parameter->convertFrom0to1 (parameter->getValue());
        float value = currentValue;
        double given = 0.0;
        if (entry.isValid() && parseNumber (entry.getProperty (valueProperty), given) && std::isfinite (given))
            value = parameter->getNormalisableRange().snapToLegalValue ((float) juce::jlimit (-1.0e30, 1.0e30, given));

        if (! entry.isValid())
        {
            entry = juce::ValueTree (paramType);
            entry.setProperty (idProperty, id, nullptr);
            tree.appendChild (entry, nullptr);
        }
        entry.setProperty (valueProperty, value, nullptr);

        // The framework reads a parameter from every child carrying its id,
        // whatever its type, and binds it to the last: other such children
        // get the same value, so no order of children can reach a parameter
        // with junk, and the PARAM goes after them, so it stays the one that
        // is written out.
        int lastWithId = -1;
        for (int c = 0; c < tree.getNumChildren(); ++c)
        {
            auto child = tree.getChild (c);
            if (child.getProperty (idProperty).toString() != id)
                continue;
            lastWithId = c;
            if (child != entry)
                child.setProperty (valueProperty, value, nullptr);
        }
        tree.moveChild (tree.indexOf (entry), lastWithId, nullptr);
    }
    return tree;
}

} // namespace tavrelin
