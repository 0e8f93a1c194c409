// Random damage to real state blocks, many times over: whatever a host or a
// damaged file hands to setStateInformation, the processor must neither
// crash nor let an unusable value reach a parameter.

#include "tests/support/StateTestSupport.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tavrelin::test
{
namespace
{

#if TAVRELIN_SANITIZED_BUILD
// The sanitizers make each load many times slower; the Release run carries
// the full count.
constexpr int kIterations = 10000;
#else
constexpr int kIterations = 100000;
#endif

std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// Mutates state blocks: bit flips, byte inserts and deletes, splices of two
// blocks, edits of the length field, and edits that know the XML: attribute
// values, ids, tag names, markup dropped in, elements copied or removed.
class BlockMutator
{
private:
    juce::Random random;
    std::vector<std::string> corpus;

public:
    BlockMutator (juce::int64 seed, std::vector<std::string> corpusIn) : random (seed), corpus (std::move (corpusIn)) {}

    template <typename Container>
    const auto& pick (const Container& items) { return items[(size_t) random.nextInt ((int) std::size (items))]; }

    std::string next()
    {
        auto block = pick (corpus);
        const int mutations = 1 + random.nextInt (4);
        bool lengthEdited = false;
        for (int m = 0; m < mutations; ++m)
        {
            switch (random.nextInt (10))
            {
                case 0: flipBit (block); break;
                case 1: insertByte (block); break;
                case 2: deleteBytes (block); break;
                case 3: splice (block); break;
                case 4: editLength (block); lengthEdited = true; break;
                case 5: case 6: replaceAttributeValue (block); break;
                case 7: replaceTagName (block); break;
                case 8: insertMarkup (block); break;
                default: copyOrDropElement (block); break;
            }
        }
        // Most blocks keep a truthful length, so their text gets parsed.
        if (! lengthEdited && block.size() >= 9 && random.nextInt (10) < 7)
            setLength (block, (juce::int32) (block.size() - 9));
        return block;
    }

private:
    size_t position (const std::string& s, bool includeEnd = false)
    {
        const auto range = (int) s.size() + (includeEnd ? 1 : 0);
        return range > 0 ? (size_t) random.nextInt (range) : 0;
    }

    void flipBit (std::string& s)
    {
        if (! s.empty())
            s[position (s)] ^= (char) (1 << random.nextInt (8));
    }

    void insertByte (std::string& s)
    {
        static const char interesting[] = { '<', '>', '/', '"', '\'', '&', ';', '=', ' ', '\0', '\x7f', '\x80', '\xc3', '\xff' };
        const char byte = random.nextBool() ? interesting[random.nextInt ((int) sizeof (interesting))] : (char) random.nextInt (256);
        s.insert (position (s, true), 1, byte);
    }

    void deleteBytes (std::string& s)
    {
        if (s.empty())
            return;
        const auto at = position (s);
        s.erase (at, (size_t) 1 + (size_t) random.nextInt (juce::jmin (64, (int) (s.size() - at))));
    }

    void splice (std::string& s)
    {
        const auto& other = pick (corpus);
        s = s.substr (0, position (s, true)) + other.substr (position (other, true));
    }

    void setLength (std::string& s, juce::int32 length)
    {
        if (s.size() < 8)
            return;
        const auto little = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        std::memcpy (s.data() + 4, &little, 4);
    }

    void editLength (std::string& s)
    {
        const auto size = (juce::int32) s.size();
        const juce::int32 choices[] = { 0, -1, std::numeric_limits<juce::int32>::min(), std::numeric_limits<juce::int32>::max(),
                                        size - 9, size - 8, size - 10, size + 1000, size / 2, random.nextInt() };
        setLength (s, choices[random.nextInt ((int) std::size (choices))]);
    }

    // Positions just after each occurrence of the pattern.
    static std::vector<size_t> findAll (const std::string& s, const std::string& pattern)
    {
        std::vector<size_t> found;
        for (auto at = s.find (pattern); at != std::string::npos; at = s.find (pattern, at + 1))
            found.push_back (at + pattern.size());
        return found;
    }

    std::string someNumberText()
    {
        static const char* const texts[] = {
            "nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e40", "-1e40", "1e999", "1e-45", "abc", "", " ", "0.4", "0.6",
            "-0", "0x10", "0x1p-2", "1,5", "2.5e", "+7", "  3  ", "999999999999999999999", "0.000000000000000000001",
            "&amp;", "&#49;", "1&#46;0", "4294967296", "-2147483649", "200.5", "-12.05", "\xc3\xa9", "1e308", "-1e-320",
        };
        if (random.nextInt (4) == 0)
            return juce::String (random.nextDouble() * 400.0 - 200.0, random.nextInt (12)).toStdString();
        return texts[random.nextInt ((int) std::size (texts))];
    }

    void replaceAttributeValue (std::string& s)
    {
        const auto starts = findAll (s, "=\"");
        if (starts.empty())
            return;
        const auto start = pick (starts);
        const auto end = s.find ('"', start);
        if (end == std::string::npos)
            return;

        std::string replacement;
        if (random.nextInt (3) == 0)
            replacement = kParameterTable[random.nextInt (kNumParameters)].paramID; // an id where another was
        else
            replacement = someNumberText();
        s.replace (start, end - start, replacement);
    }

    void replaceTagName (std::string& s)
    {
        static const char* const names[] = { "PARAM", "param", "PROGRAM", "program", "Tavrelin", "TAVRELIN", "Other", "a", "x:y", "" };
        const auto starts = findAll (s, "<");
        if (starts.empty())
            return;
        const auto start = pick (starts);
        auto end = start;
        while (end < s.size() && (std::isalnum ((unsigned char) s[end]) || s[end] == '_' || s[end] == ':'))
            ++end;
        s.replace (start, end - start, pick (names));
    }

    void insertMarkup (std::string& s)
    {
        static const char* const markup[] = {
            "<a>", "</a>", "/>", "<a/>", "<!--", "-->", "<!-- c -->", "<?pi x?>", "&amp;", "&#x110000;", "&#0;", "&bogus;",
            "&#xD800;", "<![CDATA[x]]>", "<!DOCTYPE a>", "\"", "'", "<a b=\"1\">", "<PARAM id=\"output\" value=\"0.7\"/>",
            "<PARAM id=\"rflct\" value=\"nan\"/>", "<PROGRAM NAME=\"fuzz\"/>", " x=\"1\"", "\n", "\r\n", "\t",
            "<Tavrelin>", "</Tavrelin>", "&", "<", ">", "<<<<",
        };
        std::string piece = pick (markup);
        if (random.nextInt (8) == 0)
        {
            // A short run of nesting, now and then beyond the depth limit.
            const int levels = 1 + random.nextInt (80);
            std::string open, close;
            for (int i = 0; i < levels; ++i)
            {
                open += "<n>";
                close += "</n>";
            }
            piece = open + close;
        }
        s.insert (position (s, true), piece);
    }

    void copyOrDropElement (std::string& s)
    {
        const auto starts = findAll (s, "<PARAM");
        if (starts.empty())
            return;
        const auto start = pick (starts) - 6;
        const auto end = s.find ("/>", start);
        if (end == std::string::npos)
            return;
        const auto element = s.substr (start, end + 2 - start);
        if (random.nextBool())
            s.erase (start, element.size());
        else
            s.insert (pick (findAll (s, ">")), element);
    }
};

// Elements tagged "PROGRAM" in any letter case, at any depth.
int programsWithin (const juce::XmlElement& element)
{
    int count = 0;
    for (auto* child : element.getChildIterator())
        count += (child->getTagName().equalsIgnoreCase ("PROGRAM") ? 1 : 0) + programsWithin (*child);
    return count;
}

// Empty when the block the processor writes has exactly one PARAM per
// parameter, holding the value the parameter plays, and exactly one
// PROGRAM, holding the preset name.
std::string writtenMismatch (TavrelinAudioProcessor& p)
{
    const auto xml = xmlOf (stateOf (p));
    if (xml == nullptr)
        return "the written block does not parse";
    // The framework's look-up by tag name ignores case.
    const juce::XmlElement* program = nullptr;
    for (auto* child : xml->getChildIterator())
        if (child->getTagName() == "PROGRAM")
            program = child;
    if (programsWithin (*xml) != 1 || program == nullptr)
        return "the written block holds " + std::to_string (programsWithin (*xml)) + " PROGRAM elements in any case, "
               + (program == nullptr ? "none" : "one") + " as \"PROGRAM\" under the root";
    // An empty name is written as "no name" while the state holds no PROGRAM
    // (a foreign root names the preset but leaves the state alone).
    const bool stateHasProgram = p.parameters.state.getChildWithName ("PROGRAM").isValid();
    const auto expectedName = p.presetName.isEmpty() && ! stateHasProgram ? juce::String ("no name") : p.presetName;
    if (program->getStringAttribute ("NAME") != expectedName)
        return "the written name is \"" + program->getStringAttribute ("NAME").toStdString() + "\", not \""
               + expectedName.toStdString() + "\"";
    const auto raw = rawValues (p);
    for (int i = 0; i < kNumParameters; ++i)
    {
        int entries = 0;
        for (auto* child : xml->getChildIterator())
        {
            // The framework's tag comparison ignores case; the state's does not.
            if (child->getTagName() != "PARAM" || child->getStringAttribute ("id") != kParameterTable[i].paramID)
                continue;
            ++entries;
            if ((float) child->getDoubleAttribute ("value") != raw[(size_t) i])
                return std::string (kParameterTable[i].paramID) + " plays " + std::to_string (raw[(size_t) i]) + " but is written as "
                       + child->getStringAttribute ("value").toStdString();
        }
        if (entries != 1)
            return std::string (kParameterTable[i].paramID) + " is written " + std::to_string (entries) + " times";
    }
    return {};
}

// Catches any block that crashes the decoder, the parser or the state
// installation, or that leaves a parameter non-finite, out of range or off
// its grid; a written state that differs from what plays or holds other
// than one PROGRAM with the preset name, and one that does not reload to
// itself.
TEST (StateFuzzTest, MutatedBlocksNeverCrashOrReachTheParametersUnchecked)
{
    const TemporaryFolder temporary;
    auto p = makeProcessor (temporary.get());

    // Seeds: the default block, blocks at random values and names, and the
    // kinds of content a block may carry besides the parameters.
    std::vector<std::string> corpus { bytesOf (stateOf (*p)) };
    for (int seed = 1; seed <= 4; ++seed)
    {
        auto source = makeProcessor (temporary.get());
        juce::Random random (seed);
        for (int i = 0; i < kNumParameters; ++i)
            setValue (*source, i, parameterAt (*source, i).convertFrom0to1 (random.nextFloat()));
        source->presetName = "seed " + juce::String (seed) + " \xc3\xa9 &<>\"";
        corpus.push_back (bytesOf (stateOf (*source)));
    }
    corpus.push_back (bytesOf (blockAround (std::string (kDeclaration)
                                            + R"(<tavrelin v="2"><PARAM id="output" value="0.7" x="1"/><EXTRA><A b="c"/></EXTRA>)"
                                              R"(<program NAME="lower"/><PARAM id="output" value="0.2"/></tavrelin>)")));
    corpus.push_back (bytesOf (blockAround (R"(<Other><PROGRAM NAME="foreign"/></Other>)")));

    BlockMutator mutator (0x7a5e11, corpus);
    int accepted = 0, renamed = 0, failures = 0;
    for (int iteration = 0; iteration < kIterations && failures < 5; ++iteration)
    {
        const auto block = mutator.next();
        const auto stateBefore = p->parameters.state;
        const auto nameBefore = p->presetName;

        p->setStateInformation (block.data(), (int) block.size());

        accepted += p->parameters.state != stateBefore ? 1 : 0;
        renamed += p->presetName != nameBefore ? 1 : 0;
        const auto illegal = illegalParameter (*p);
        if (! illegal.empty())
        {
            ++failures;
            ADD_FAILURE() << "iteration " << iteration << ": " << illegal << "\nblock text: " << block.substr (8);
        }

        if (iteration % 250 == 0)
        {
            // The same damage in a preset file.
            const auto file = temporary / "fuzz.tvp";
            file.replaceWithData (block.data(), block.size());
            p->loadPresetFile (file.getFullPathName());
            const auto afterFile = illegalParameter (*p);
            if (! afterFile.empty())
            {
                ++failures;
                ADD_FAILURE() << "iteration " << iteration << " as a preset file: " << afterFile;
            }
        }

        if (iteration % 10 == 0)
        {
            // What would be saved is what plays.
            const auto mismatch = writtenMismatch (*p);
            if (! mismatch.empty())
            {
                ++failures;
                ADD_FAILURE() << "iteration " << iteration << ": " << mismatch << "\nblock text: " << block.substr (8);
            }
        }

        if (iteration % 1000 == 999)
        {
            // What the state now holds must reload to itself.
            const auto values = rawValues (*p);
            const auto written = stateOf (*p);
            load (*p, written);
            if (values != rawValues (*p) || written != stateOf (*p))
            {
                ++failures;
                ADD_FAILURE() << "iteration " << iteration << ": the written state does not reload to itself:\n"
                              << bytesOf (written).substr (8);
            }
        }
    }

    std::printf ("fuzz: %d mutated blocks, %d installed as state, %d renamed the preset\n", kIterations, accepted, renamed);
    // A mutator that never gets past the decoder tests little.
    EXPECT_GT (accepted, kIterations / 10);
}

} // namespace
} // namespace tavrelin::test
