#include "processor/StateBlock.h"

#include "processor/ParameterTable.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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

// An upper bound of the element nesting: every '<' that opens a tag counts
// one level, every "</" or "/>" closes one.
int deepestNesting (const char* text, size_t length)
{
    int depth = 0, deepest = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] == '<' && i + 1 < length)
        {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!')
                deepest = std::max (deepest, ++depth);
        }
        else if (text[i] == '/' && i + 1 < length && text[i + 1] == '>')
        {
            --depth;
        }
    }
    return deepest;
}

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

    if (! isValidUtf8 (bytes + 8, length) || deepestNesting (text, length) > kMaxStateNesting)
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

juce::ValueTree sanitisedState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& current)
{
    juce::ValueTree tree (current.state.getType());
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (xml), nullptr);

    static const juce::Identifier idProperty ("id"), valueProperty ("value"), paramType ("PARAM");

    for (int index = 0; index < kNumParameters; ++index)
    {
        const juce::String id (kParameterTable[index].paramID);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (current.getParameter (id));
        if (parameter == nullptr)
            continue;

        // The framework reads a parameter from the last child carrying its
        // id; earlier PARAM entries are dropped, other elements are kept.
        juce::ValueTree last;
        for (int c = tree.getNumChildren(); --c >= 0;)
        {
            auto child = tree.getChild (c);
            if (child.getProperty (idProperty).toString() != id)
                continue;
            if (! last.isValid())
                last = child;
            else if (child.hasType (paramType))
                tree.removeChild (c, nullptr);
        }

        const float currentValue = parameter->convertFrom0to1 (parameter->getValue());
        float value = currentValue;
        double given = 0.0;
        if (last.isValid() && parseNumber (last.getProperty (valueProperty), given) && std::isfinite (given))
            value = parameter->getNormalisableRange().snapToLegalValue ((float) juce::jlimit (-1.0e30, 1.0e30, given));

        if (! last.isValid())
        {
            last = juce::ValueTree (paramType);
            last.setProperty (idProperty, id, nullptr);
            tree.appendChild (last, nullptr);
        }
        last.setProperty (valueProperty, value, nullptr);

        // Any other element the framework would read this id from holds the
        // same value, so no order of children can reach a parameter with junk.
        for (const auto& child : tree)
            if (child != last && child.getProperty (idProperty).toString() == id)
                juce::ValueTree (child).setProperty (valueProperty, value, nullptr);
    }
    return tree;
}

} // namespace tavrelin
