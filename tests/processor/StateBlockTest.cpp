// The processor's state block: its layout, exact round trips, the preset
// name it carries, what a loaded block may and may not do to the parameters,
// and the engine clear that every load brings.

#include "tests/support/StateTestSupport.h"

#include "processor/StateBlock.h"

#include <cstring>
#include <functional>

namespace tavrelin::test
{
namespace
{

int indexOf (const char* id)
{
    const int index = findParameterIndex (id);
    if (index < 0)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return index;
}

float legalRandomValue (juce::Random& random, TavrelinAudioProcessor& p, int index)
{
    const auto& range = parameterAt (p, index).getNormalisableRange();
    return range.snapToLegalValue (range.start + (float) random.nextDouble() * (range.end - range.start));
}

bool sameBits (const Values& a, const Values& b)
{
    return std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
}

std::vector<juce::XmlElement*> childrenNamed (juce::XmlElement& root, const char* tag)
{
    std::vector<juce::XmlElement*> found;
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            found.push_back (child);
    return found;
}

class StateTest : public ::testing::Test
{
protected:
    TemporaryFolder temporary;
    std::unique_ptr<TavrelinAudioProcessor> processor = makeProcessor (temporary.get());
};

// ---------------------------------------------------------------------------
// Layout

// Catches a block whose header, length, text form or trailer drift from the
// framework's form, a parameter written twice or not at all, and a PROGRAM
// element that is missing, misnamed or not last.
TEST_F (StateTest, FreshBlockHasTheFrameworkLayoutAndProgramLast)
{
    const auto block = stateOf (*processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);

    EXPECT_EQ (0, std::memcmp (bytes, "VC2!", 4));
    EXPECT_EQ ((juce::uint32) block.getSize() - 9, juce::ByteOrder::littleEndianInt (bytes + 4));
    EXPECT_EQ (0, bytes[block.getSize() - 1]);

    const auto text = textOf (block);
    EXPECT_EQ (0u, text.rfind (std::string (kDeclaration) + "<Tavrelin>", 0)) << text.substr (0, 60);
    EXPECT_EQ (std::string::npos, text.find_first_of (std::string ("\r\n\0", 3)));

    const auto xml = xmlOf (block);
    ASSERT_NE (nullptr, xml);
    EXPECT_EQ (juce::String ("Tavrelin"), xml->getTagName());
    EXPECT_EQ (kNumParameters + 1, xml->getNumChildElements());

    const auto params = childrenNamed (*xml, "PARAM");
    ASSERT_EQ ((size_t) kNumParameters, params.size());
    for (int i = 0; i < kNumParameters; ++i)
    {
        int count = 0;
        for (auto* param : params)
            if (param->getStringAttribute ("id") == kParameterTable[i].paramID)
            {
                ++count;
                EXPECT_EQ (rawValues (*processor)[(size_t) i], (float) param->getDoubleAttribute ("value"))
                    << kParameterTable[i].paramID;
                EXPECT_NEAR (kParameterTable[i].defaultValue, param->getDoubleAttribute ("value"), 1.0e-6)
                    << kParameterTable[i].paramID;
            }
        EXPECT_EQ (1, count) << kParameterTable[i].paramID;
    }

    auto* last = xml->getChildElement (xml->getNumChildElements() - 1);
    EXPECT_EQ (juce::String ("PROGRAM"), last->getTagName());
    EXPECT_EQ (juce::String ("no name"), last->getStringAttribute ("NAME"));
}

// Catches getStateInformation writing its PROGRAM element into the live
// state, which would make "no name" stick after the name is emptied, and a
// block that changes between two writes of the same state.
TEST_F (StateTest, WritingTheBlockLeavesTheLiveStateAlone)
{
    const auto first = stateOf (*processor);
    EXPECT_FALSE (processor->parameters.state.getChildWithName ("PROGRAM").isValid());
    EXPECT_EQ (first, stateOf (*processor));

    processor->presetName = {};
    const auto xml = xmlOf (stateOf (*processor));
    ASSERT_NE (nullptr, xml);
    EXPECT_EQ (juce::String ("no name"), xml->getChildByName ("PROGRAM")->getStringAttribute ("NAME"));
}

// ---------------------------------------------------------------------------
// Round trips

// Catches any value that does not come back bit for bit through a block
// (too few digits written, a conversion through the normalised range that
// moves a value off its grid, a parameter read from the wrong entry), at
// random legal values and at both ends of every range.
TEST_F (StateTest, EveryLegalValueComesBackExactlyInAFreshProcessor)
{
    for (int round = 0; round < 24; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        juce::Random random (0x5eed0000 + round);
        auto source = makeProcessor (temporary.get());
        for (int i = 0; i < kNumParameters; ++i)
        {
            const auto& range = parameterAt (*source, i).getNormalisableRange();
            const float value = round == 0 ? range.start : round == 1 ? range.end : legalRandomValue (random, *source, i);
            setValue (*source, i, value);
            ASSERT_EQ (value, parameterAt (*source, i).get()) << kParameterTable[i].paramID;
        }
        source->presetName = "round " + juce::String (round);

        const auto block = stateOf (*source);
        auto target = makeProcessor (temporary.get());
        load (*target, block);

        EXPECT_TRUE (sameBits (rawValues (*source), rawValues (*target)));
        EXPECT_EQ (source->presetName, target->presetName);
        EXPECT_EQ (block, stateOf (*target));
        EXPECT_EQ ("", illegalParameter (*target));
    }
}

// ---------------------------------------------------------------------------
// The preset name and the PROGRAM element

struct NameCase
{
    const char* fault;
    const char* initialName;
    std::string body; // children of the loaded root
    const char* root;
    const char* expectedName;
    const char* expectedWrittenName;
};

// Catches the name rules going wrong: a missing PROGRAM that empties the
// name, a PROGRAM without NAME that is replaced by "no name" when written,
// a PROGRAM in another letter case that is missed or written back in that
// case (a block without any "PROGRAM"), a foreign root that is ignored
// altogether, and names that do not survive XML escaping. Whatever is
// loaded, the block written next holds exactly one "PROGRAM".
TEST_F (StateTest, PresetNameFollowsTheLoadedProgramElement)
{
    const NameCase cases[] = {
        { "PROGRAM absent: the name stays", "before", R"(<PARAM id="output" value="0.75"/>)", "Tavrelin", "before", "before" },
        { "PROGRAM without NAME empties the name", "before", R"(<PROGRAM/>)", "Tavrelin", "", "" },
        { "PROGRAM in lower case is the same element", "before", R"(<program NAME="low"/>)", "Tavrelin", "low", "low" },
        { "PROGRAM in mixed case, with more", "before", R"(<Program NAME="mixed" bank="B"><X/></Program>)", "Tavrelin",
          "mixed", "mixed" },
        { "a foreign root still names", "before", R"(<PROGRAM NAME="foreign"/>)", "Other", "foreign", "foreign" },
        { "escaped characters", "before", R"(<PROGRAM NAME="&quot;a&lt;b&gt;&amp;c&apos; &#252;&#x263A;"/>)", "Tavrelin",
          "\"a<b>&c' \xc3\xbc\xe2\x98\xba", "\"a<b>&c' \xc3\xbc\xe2\x98\xba" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        auto p = makeProcessor (temporary.get());
        p->presetName = juce::String::fromUTF8 (c.initialName);
        load (*p, std::string (kDeclaration) + "<" + c.root + ">" + c.body + "</" + c.root + ">");
        EXPECT_EQ (juce::String::fromUTF8 (c.expectedName), p->presetName);

        const auto xml = xmlOf (stateOf (*p));
        ASSERT_NE (nullptr, xml);
        const auto programs = childrenNamed (*xml, "PROGRAM");
        ASSERT_EQ (1u, programs.size());
        EXPECT_EQ (juce::String ("PROGRAM"), programs.front()->getTagName());
        EXPECT_EQ (juce::String::fromUTF8 (c.expectedWrittenName), programs.front()->getStringAttribute ("NAME"));
        EXPECT_TRUE (programs.front()->hasAttribute ("NAME"));

        // The name survives a second trip through the block.
        auto again = makeProcessor (temporary.get());
        load (*again, stateOf (*p));
        EXPECT_EQ (p->presetName, again->presetName);
    }
}

// Catches a load that takes a block naming more than one preset: the state
// held two PROGRAM elements, and the name came from whichever was read
// first, a damaged PARAM among them. Such a block is refused whole, like any
// other bad block; under a foreign root, which loads no parameters, it
// names nothing either.
TEST_F (StateTest, BlocksNamingNoSinglePresetAreRefused)
{
    for (const auto& [fault, body] : kAmbiguousPrograms)
    {
        for (const char* root : { "Tavrelin", "Other" })
        {
            SCOPED_TRACE (std::string (fault) + ", root " + root);
            auto p = makeProcessor (temporary.get());
            setValue (*p, indexOf ("output"), 0.3f);
            p->presetName = "before";
            const auto before = rawValues (*p);
            const auto blockBefore = stateOf (*p);

            load (*p, std::string (kDeclaration) + "<" + root + ">" + body + "</" + root + ">");

            EXPECT_TRUE (sameBits (before, rawValues (*p)));
            EXPECT_EQ (juce::String ("before"), p->presetName);
            EXPECT_EQ (blockBefore, stateOf (*p));
        }
    }
}

// ---------------------------------------------------------------------------
// What a loaded block carries besides the parameters

// Catches a load that drops what it does not understand: attributes of the
// root and of PARAM elements, and elements of other kinds with their
// children, must be written out again, also after a second trip.
TEST_F (StateTest, UnknownElementsAndAttributesAreWrittenOutAgain)
{
    load (*processor, std::string (kDeclaration)
                          + R"(<Tavrelin version="7" author="x &amp; y">)"
                            R"(<PARAM id="output" value="0.75" automation="lane 3"/>)"
                            R"(<MIDI_LEARN channel="2"><MAP cc="7" target="output"/><MAP cc="8" target="room"/></MIDI_LEARN>)"
                            R"(<PROGRAM NAME="kept" bank="B"/>)"
                            R"(</Tavrelin>)");

    for (int trip = 0; trip < 2; ++trip)
    {
        SCOPED_TRACE ("trip " + std::to_string (trip));
        const auto xml = xmlOf (stateOf (*processor));
        ASSERT_NE (nullptr, xml);
        EXPECT_EQ (juce::String ("7"), xml->getStringAttribute ("version"));
        EXPECT_EQ (juce::String ("x & y"), xml->getStringAttribute ("author"));
        auto* output = xml->getChildByAttribute ("id", "output");
        ASSERT_NE (nullptr, output);
        EXPECT_EQ (juce::String ("lane 3"), output->getStringAttribute ("automation"));
        EXPECT_EQ (0.75f, (float) output->getDoubleAttribute ("value"));
        auto* learn = xml->getChildByName ("MIDI_LEARN");
        ASSERT_NE (nullptr, learn);
        EXPECT_EQ (juce::String ("2"), learn->getStringAttribute ("channel"));
        ASSERT_EQ (2, learn->getNumChildElements());
        EXPECT_EQ (juce::String ("room"), learn->getChildElement (1)->getStringAttribute ("target"));
        auto* program = xml->getChildByName ("PROGRAM");
        ASSERT_NE (nullptr, program);
        EXPECT_EQ (juce::String ("B"), program->getStringAttribute ("bank"));
        EXPECT_EQ (kNumParameters, (int) childrenNamed (*xml, "PARAM").size());

        auto fresh = makeProcessor (temporary.get());
        load (*fresh, stateOf (*processor));
        processor = std::move (fresh);
    }
}

// ---------------------------------------------------------------------------
// Values in a loaded block

struct ValueCase
{
    const char* fault;
    const char* id;
    float current;        // the parameter's value before the load
    std::string entries;  // the PARAM (and other) elements given for it
    float expected;
};

std::string param (const char* id, const char* value)
{
    return std::string ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

// Catches values that are not usable numbers reaching the parameters (the
// framework turns text into 0 and lets a NaN through), values left off range
// or off grid, a missing entry resetting the parameter to its default, and
// the wrong one of two entries counting. Every loaded value must also be
// written back as a plain number, once.
TEST_F (StateTest, LoadedValuesAreUsableNumbersOrKeepTheCurrentValue)
{
    const ValueCase cases[] = {
        { "a plain value loads", "output", 0.3f, param ("output", "0.75"), 0.75f },
        { "missing entry resets to the default", "output", 0.3f, "", 0.3f },
        { "entry without a value", "output", 0.3f, R"(<PARAM id="output"/>)", 0.3f },
        { "text becomes 0", "output", 0.3f, param ("output", "abc"), 0.3f },
        { "empty text becomes 0", "output", 0.3f, param ("output", ""), 0.3f },
        { "a number with a tail", "output", 0.3f, param ("output", "0.5abc"), 0.3f },
        { "not a number", "output", 0.3f, param ("output", "nan"), 0.3f },
        { "not a number, other spelling", "output", 0.3f, param ("output", "-NaN"), 0.3f },
        { "infinity", "output", 0.3f, param ("output", "inf"), 0.3f },
        { "minus infinity", "output", 0.3f, param ("output", "-inf"), 0.3f },
        { "overflows a double", "output", 0.3f, param ("output", "1e999"), 0.3f },
        { "overflows a float", "output", 0.3f, param ("output", "1e40"), 1.0f },
        { "far below the range", "output", 0.3f, param ("output", "-1e40"), 0.0f },
        { "below the range", "output", 0.3f, param ("output", "-0.5"), 0.0f },
        { "spaces around the number", "output", 0.3f, param ("output", " 0.25 "), 0.25f },
        { "a switch between its states, low", "rflct", 1.0f, param ("rflct", "0.4"), 0.0f },
        { "a switch between its states, high", "rflct", 0.0f, param ("rflct", "0.6"), 1.0f },
        { "off the grid of a stepped choice", "ratios2modes", 0.0f, param ("ratios2modes", "2.7"), 3.0f },
        { "beyond a stepped choice", "ratios2modes", 0.0f, param ("ratios2modes", "9"), 4.0f },
        { "off a 0.1 grid with a negative range", "hs1dB", -6.0f, param ("hs1dB", "-3.04"), -3.0f },
        { "above a negative range", "hs1dB", -6.0f, param ("hs1dB", "0"), -0.5f },
        { "off a whole-number grid", "KTt1", 10.0f, param ("KTt1", "150.4"), 150.0f },
        { "just outside a symmetric range", "finetune", 1.0f, param ("finetune", "-2.0004"), -2.0f },
        { "duplicate ids: the last counts", "output", 0.3f, param ("output", "0.2") + param ("output", "0.75"), 0.75f },
        { "duplicate ids: an unusable last keeps the current value", "output", 0.3f,
          param ("output", "0.75") + param ("output", "abc"), 0.3f },
        { "a value given twice in one element: the state tree reads the first, writes the last", "output", 0.3f,
          R"(<PARAM id="output" value="0.2" value="0.75"/>)", 0.75f },
        { "an id given twice in one element", "output", 0.3f, R"(<PARAM id="room" id="output" value="0.75"/>)", 0.75f },
        { "another element with the id takes the PARAM's place", "output", 0.3f,
          param ("output", "0.75") + R"(<OTHER id="output" value="junk"/>)", 0.75f },
        { "another element with the id stands in for a PARAM", "output", 0.3f, R"(<OTHER id="output" value="0.6"/>)", 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        const int index = indexOf (c.id);
        auto p = makeProcessor (temporary.get());
        // The table's values are grid points; these are their float forms.
        const auto& range = parameterAt (*p, index).getNormalisableRange();
        const float current = range.snapToLegalValue (c.current);
        const float expected = range.snapToLegalValue (c.expected);
        setValue (*p, index, current);
        ASSERT_EQ (current, parameterAt (*p, index).get());
        auto before = rawValues (*p);

        load (*p, std::string (kDeclaration) + "<Tavrelin>" + c.entries + "<PROGRAM NAME=\"n\"/></Tavrelin>");

        EXPECT_EQ ("", illegalParameter (*p));
        EXPECT_EQ (expected, parameterAt (*p, index).get());
        before[(size_t) index] = expected;
        EXPECT_TRUE (sameBits (before, rawValues (*p))) << "another parameter moved";

        const auto xml = xmlOf (stateOf (*p));
        ASSERT_NE (nullptr, xml);
        int params = 0;
        for (auto* child : xml->getChildIterator())
        {
            if (child->getStringAttribute ("id") != c.id)
                continue;
            params += child->hasTagName ("PARAM") ? 1 : 0;
            const auto text = child->getStringAttribute ("value");
            double written = 0.0;
            char* end = nullptr;
            written = std::strtod (text.toRawUTF8(), &end);
            EXPECT_TRUE (end != text.toRawUTF8() && *end == '\0') << "written back as '" << text << "'";
            EXPECT_EQ (expected, (float) written);
        }
        EXPECT_EQ (1, params);
    }
}

// Catches a root accepted in another letter case but written back under
// that name, which a strict reader of the block would then refuse.
TEST_F (StateTest, RootInAnotherCaseLoadsAndIsWrittenBackAsTavrelin)
{
    load (*processor, std::string (kDeclaration) + "<TAVRELIN>" + param ("output", "0.75") + "</TAVRELIN>");
    EXPECT_EQ (0.75f, parameterAt (*processor, indexOf ("output")).get());
    const auto xml = xmlOf (stateOf (*processor));
    ASSERT_NE (nullptr, xml);
    EXPECT_EQ (juce::String ("Tavrelin"), xml->getTagName());
    EXPECT_EQ (juce::String ("Tavrelin"), processor->parameters.state.getType().toString());
}

// ---------------------------------------------------------------------------
// Blocks that must not hurt

juce::MemoryBlock goodBlock()
{
    return blockAround (std::string (kDeclaration) + "<Tavrelin>" + param ("output", "0.75") + param ("rflct", "0")
                        + R"(<PROGRAM NAME="loaded"/></Tavrelin>)");
}

juce::MemoryBlock withLength (juce::MemoryBlock block, juce::int32 length)
{
    const auto little = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
    std::memcpy (static_cast<char*> (block.getData()) + 4, &little, 4);
    return block;
}

std::string repeated (const std::string& piece, int count)
{
    std::string text;
    text.reserve (piece.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// 100,000 levels, reached in ways a naive count of tags can miss.
constexpr int kDeepLevels = 100000;

std::string deeplyNested (const std::string& open, const std::string& close)
{
    return std::string (kDeclaration) + "<Tavrelin>" + repeated (open, kDeepLevels) + repeated (close, kDeepLevels)
           + "</Tavrelin>";
}

std::string paddedTo (size_t textSize)
{
    const std::string head = std::string (kDeclaration) + R"(<Tavrelin pad=")";
    const std::string tail = std::string (R"(">)") + param ("output", "0.75") + param ("rflct", "0")
                             + R"(<PROGRAM NAME="loaded"/></Tavrelin>)";
    return head + std::string (textSize - head.size() - tail.size(), 'x') + tail;
}

enum class Outcome
{
    refused,  // neither the parameters nor the name change
    named,    // only the name changes
    loaded    // "output" 0.75, "rflct" 0, name "loaded"
};

struct BadBlockCase
{
    const char* fault;
    std::function<juce::MemoryBlock()> make;
    Outcome outcome;
};

// Catches a crash, a hang or junk in the parameters from any block a host,
// a damaged settings file or a hand-edited preset can hand over: short or
// foreign headers, lengths that lie, text that is not UTF-8 or not XML,
// stack-exhausting nesting (also hidden where a tag count would not see it),
// entity tricks, attribute counts the framework handles in quadratic time,
// and oversize blocks. A refused block is refused before parsing and changes
// neither the parameters nor the preset name.
TEST_F (StateTest, BadBlocksLeaveLegalParametersAndRefusedOnesChangeNothing)
{
    const auto text = textOf (goodBlock());
    const BadBlockCase cases[] = {
        { "8 bytes", [] { auto b = goodBlock(); b.setSize (8); return b; }, Outcome::refused },
        { "nothing at all", [] { return juce::MemoryBlock(); }, Outcome::refused },
        { "wrong magic", [] { auto b = goodBlock(); static_cast<char*> (b.getData())[3] = '?'; return b; }, Outcome::refused },
        { "length zero", [] { return withLength (goodBlock(), 0); }, Outcome::refused },
        { "negative length", [] { return withLength (goodBlock(), -5); }, Outcome::refused },
        { "most negative length", [] { return withLength (goodBlock(), std::numeric_limits<juce::int32>::min()); }, Outcome::refused },
        { "length beyond the data is cut to the data", [] { return withLength (goodBlock(), 1 << 30); }, Outcome::loaded },
        { "length shorter than the text", [] { return withLength (goodBlock(), 60); }, Outcome::refused },
        { "no terminating zero", [] { auto b = goodBlock(); b.setSize (b.getSize() - 1); return b; }, Outcome::loaded },
        { "invalid UTF-8", [text] {
              auto t = text;
              t.replace (t.find ("loaded"), 1, "\xc3\x28");
              return blockAround (t);
          }, Outcome::refused },
        { "overlong UTF-8 for '<'", [text] {
              auto t = text;
              t.replace (t.find ("loaded"), 1, "\xc0\xbc");
              return blockAround (t);
          }, Outcome::refused },
        { "UTF-8 for a surrogate", [text] {
              auto t = text;
              t.replace (t.find ("loaded"), 1, "\xed\xa0\x80");
              return blockAround (t);
          }, Outcome::refused },
        { "not XML", [] { return blockAround ("this is no state at all"); }, Outcome::refused },
        { "truncated XML", [text] { return blockAround (text.substr (0, text.size() / 2)); }, Outcome::refused },
        { "zero byte inside the text", [text] {
              auto t = text;
              t[t.find ("rflct")] = '\0';
              return blockAround (t);
          }, Outcome::refused },
        { "foreign root", [] {
              return blockAround (std::string (kDeclaration) + "<Other>" + param ("output", "0.75") + R"(<PROGRAM NAME="loaded"/></Other>)");
          }, Outcome::named },
        { "root in another case", [] {
              return blockAround (std::string (kDeclaration) + "<tavrelin>" + param ("output", "0.75") + param ("rflct", "0")
                                  + R"(<PROGRAM NAME="loaded"/></tavrelin>)");
          }, Outcome::loaded },
        { "no PARAM at all", [] {
              return blockAround (std::string (kDeclaration) + R"(<Tavrelin><PROGRAM NAME="loaded"/></Tavrelin>)");
          }, Outcome::named },
        { "100,000 levels of nesting", [] { return blockAround (deeplyNested ("<a>", "</a>")); }, Outcome::refused },
        { "nesting behind '/>' in text", [] { return blockAround (deeplyNested ("<a>/>", "</a>")); }, Outcome::refused },
        { "nesting behind '/>' in attribute values", [] { return blockAround (deeplyNested ("<a b=\"/>\">", "</a>")); }, Outcome::refused },
        { "nesting behind close tags in a comment", [] {
              return blockAround (std::string (kDeclaration) + "<Tavrelin><!--" + repeated ("</a>", kDeepLevels) + "-->"
                                  + repeated ("<a>", kDeepLevels) + repeated ("</a>", kDeepLevels) + "</Tavrelin>");
          }, Outcome::refused },
        { "nesting inside an entity name", [] {
              return blockAround (std::string (kDeclaration) + "<Tavrelin>&" + repeated ("<a>/>", kDeepLevels) + ";</Tavrelin>");
          }, Outcome::refused },
        { "an entity that expands itself", [] {
              return blockAround (std::string (kDeclaration) + R"(<!DOCTYPE Tavrelin [<!ENTITY e "&xe;">]>)"
                                  + R"(<Tavrelin><PROGRAM NAME="&e;"/></Tavrelin>)");
          }, Outcome::refused },
        { "100,000 attributes on one element", [] {
              std::string attributes;
              for (int i = 0; i < 100000; ++i)
                  attributes += " a" + std::to_string (i) + "=\"\"";
              return blockAround (std::string (kDeclaration) + "<Tavrelin" + attributes + "/>");
          }, Outcome::refused },
        { "a text of exactly 1 MiB loads", [] { return blockAround (paddedTo ((size_t) kMaxStateBlockBytes)); }, Outcome::loaded },
        { "one byte over 1 MiB", [] { return blockAround (paddedTo ((size_t) kMaxStateBlockBytes + 1)); }, Outcome::refused },
        { "2 MiB", [] { return blockAround (paddedTo (2u << 20)); }, Outcome::refused },
        { "2 MiB claiming a short length", [] { return withLength (blockAround (paddedTo (2u << 20)), 100); }, Outcome::refused },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        auto p = makeProcessor (temporary.get());
        setValue (*p, indexOf ("output"), 0.3f);
        setValue (*p, indexOf ("rflct"), 1.0f);
        p->presetName = "before";
        auto expected = rawValues (*p);

        const auto block = c.make();
        if (c.outcome == Outcome::refused)
        {
            EXPECT_EQ (nullptr, decodeStateBlock (block.getData(), (int) block.getSize())) << "not refused before parsing";
        }
        load (*p, block);

        EXPECT_EQ ("", illegalParameter (*p));
        if (c.outcome == Outcome::loaded)
        {
            expected[(size_t) indexOf ("output")] = 0.75f;
            expected[(size_t) indexOf ("rflct")] = 0.0f;
        }
        EXPECT_TRUE (sameBits (expected, rawValues (*p)));
        EXPECT_EQ (juce::String (c.outcome == Outcome::refused ? "before" : "loaded"), p->presetName);

        // Whatever came in, what goes out is a block of this instrument.
        const auto xml = xmlOf (stateOf (*p));
        ASSERT_NE (nullptr, xml);
        EXPECT_EQ (juce::String ("Tavrelin"), xml->getTagName());
        EXPECT_EQ (kNumParameters, (int) childrenNamed (*xml, "PARAM").size());
    }
}

// ---------------------------------------------------------------------------
// Files from earlier builds

struct FixtureCase
{
    const char* file;
    const char* name;
    std::vector<std::pair<const char*, float>> values; // all others at their defaults
};

// Catches a change of format or of parsing that stops old presets and saved
// states from loading to the values they were saved with.
TEST_F (StateTest, FixturesFromEarlierBuildsKeepLoading)
{
    const FixtureCase cases[] = {
        // Written by savePresetFile of this build.
        { "preset-nondefault.tvp", "Deep Tom",
          { { "t1", 0.3125f }, { "suspwr", 0.42f }, { "midnode", 0.0f }, { "ratios2modes", 3.0f }, { "rndratios", 5.0f },
            { "hs1dB", -3.7f }, { "hitsize", 0.8125f }, { "revmode", 0.0f }, { "room", 0.375f }, { "finetune", -1.25f },
            { "ntonrndmute", 12.0f }, { "compmixratio", 3.5f }, { "compmixamount", -18.5f }, { "convowet", 0.0f },
            { "KTt1", 64.0f }, { "KThit", 200.0f } } },
        // The smallest form by hand: no declaration, a few entries, no PROGRAM.
        { "minimal-handwritten.tvp", "no name", { { "output", 0.625f }, { "rflct", 0.0f }, { "KTdamp", 17.0f } } },
    };

    const auto folder = juce::File (TAVRELIN_SOURCE_DIR).getChildFile ("tests/processor/fixtures");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto file = folder.getChildFile (c.file);
        ASSERT_TRUE (file.existsAsFile());

        for (const bool viaPresetFile : { false, true })
        {
            auto p = makeProcessor (temporary.get());
            if (viaPresetFile)
            {
                EXPECT_TRUE (p->loadPresetFile (file.getFullPathName()));
            }
            else
            {
                juce::MemoryBlock block;
                ASSERT_TRUE (file.loadFileAsData (block));
                load (*p, block);
            }

            EXPECT_EQ (juce::String (c.name), p->presetName);
            for (int i = 0; i < kNumParameters; ++i)
            {
                float expected = (float) kParameterTable[i].defaultValue;
                for (const auto& [id, value] : c.values)
                    if (std::strcmp (id, kParameterTable[i].paramID) == 0)
                        expected = parameterAt (*p, i).getNormalisableRange().snapToLegalValue (value);
                EXPECT_EQ (expected, parameterAt (*p, i).get()) << kParameterTable[i].paramID;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The engine clear that comes with every load

struct Rendered
{
    double engineEnergy = 0.0;
    bool allFinite = true;
};

Rendered renderBlock (TavrelinAudioProcessor& p, int note = -1)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    if (note >= 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
    p.processBlock (buffer, midi);

    Rendered r;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (ch, i);
            r.allFinite = r.allFinite && std::isfinite (x);
            r.engineEnergy += (double) x * x;
        }
    return r;
}

struct ClearCase
{
    const char* fault;
    std::function<void (TavrelinAudioProcessor&, const juce::File& folder)> act;
};

// Catches a load path that forgets to silence the engine (a refused block
// and a missing preset file clear it too), and a clear that leaves a remnant
// of the strike in the engine. With "Diffuser" at 0 the output after the
// load must be exact silence; the engine's clear must not cut the
// convolution's tail, so with "Diffuser" up the block after the load still
// carries the tail of the strike.
TEST_F (StateTest, EveryLoadSilencesTheEngineButNotTheDiffuserTail)
{
    const ClearCase cases[] = {
        { "an accepted block", [] (TavrelinAudioProcessor& p, const juce::File&) { load (p, stateOf (p)); } },
        { "a refused block", [] (TavrelinAudioProcessor& p, const juce::File&) { load (p, juce::MemoryBlock ("VC2!", 4)); } },
        { "a foreign block", [] (TavrelinAudioProcessor& p, const juce::File&) {
              load (p, std::string (kDeclaration) + "<Other/>");
          } },
        { "a preset file", [] (TavrelinAudioProcessor& p, const juce::File& folder) {
              const auto path = folder.getChildFile ("clear.tvp").getFullPathName();
              ASSERT_TRUE (p.savePresetFile (path, "clear"));
              ASSERT_TRUE (p.loadPresetFile (path));
          } },
        { "a missing preset file", [] (TavrelinAudioProcessor& p, const juce::File& folder) {
              EXPECT_FALSE (p.loadPresetFile (folder.getChildFile ("absent.tvp").getFullPathName()));
          } },
    };

    for (const auto& c : cases)
    {
        for (const float diffuser : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (std::string (c.fault) + ", Diffuser " + std::to_string (diffuser));
            auto p = makeProcessor (temporary.get());
            setValue (*p, indexOf ("convowet"), diffuser);
            setValue (*p, indexOf ("rls"), 1.0f);
            p->prepareToPlay (44100.0, 256);

            // The strike reaches the output a few blocks after the note.
            renderBlock (*p, 48);
            for (int i = 0; i < 8; ++i)
                renderBlock (*p);
            ASSERT_GT (renderBlock (*p).engineEnergy, 1.0e-9) << "the strike should ring by now";

            c.act (*p, temporary.get());

            const auto after = renderBlock (*p);
            EXPECT_TRUE (after.allFinite);
            if (diffuser == 0.0f)
                EXPECT_EQ (0.0, after.engineEnergy);
            else
                EXPECT_GT (after.engineEnergy, 0.0);

            // Played again after the clear, the instrument sounds as before.
            double energy = renderBlock (*p, 60).engineEnergy;
            for (int i = 0; i < 8; ++i)
                energy += renderBlock (*p).engineEnergy;
            EXPECT_GT (energy, 0.0);
        }
    }
}

} // namespace
} // namespace tavrelin::test
