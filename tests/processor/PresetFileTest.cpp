// Preset files: a good preset is never lost to a failed save, and a load
// either takes a whole preset of this instrument or changes nothing.

#include "tests/support/ScopedPermissionChecks.h"
#include "tests/support/StateTestSupport.h"

#include "engine/DrumheadEngine.h"
#include "processor/AtomicFileWrite.h"
#include "processor/StateBlock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <new>
#include <thread>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrelin::test
{
namespace
{

juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

void randomise (TavrelinAudioProcessor& p, juce::int64 seed)
{
    juce::Random random (seed);
    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& range = parameterAt (p, i).getNormalisableRange();
        setValue (p, i, range.snapToLegalValue (range.start + (float) random.nextDouble() * (range.end - range.start)));
    }
}

// Restores the current directory when the test is done with it.
struct CurrentDirectoryGuard
{
    juce::File previous = juce::File::getCurrentWorkingDirectory();
    ~CurrentDirectoryGuard() { previous.setAsCurrentWorkingDirectory(); }
};

class PresetFileTest : public ::testing::Test
{
protected:
    TemporaryFolder temporary;
    std::unique_ptr<TavrelinAudioProcessor> processor = makeProcessor (temporary.get());
};

// ---------------------------------------------------------------------------
// Saving and loading

// Catches a preset that holds anything but the processor's own state block,
// values or a name that do not come back, and a save that does not make the
// folders of its path.
TEST_F (PresetFileTest, SavedPresetLoadsBackIntoAFreshProcessor)
{
    const char* paths[] = { "plain.tvp", "new/nested/folders/deep.tvp", "spaces and \xc3\xbcmlauts/Tom \xe2\x98\xba.tvp" };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (paths[i]);
        randomise (*processor, 77 + i);
        const auto file = temporary.get().getChildFile (juce::String::fromUTF8 (paths[i]));
        const auto name = juce::String::fromUTF8 ("Kick \"\xc3\xbc\" <&> ") + juce::String (i);

        ASSERT_TRUE (processor->savePresetFile (file.getFullPathName(), name));
        EXPECT_EQ (name, processor->presetName);
        EXPECT_EQ (stateOf (*processor), contentsOf (file));
        const auto xml = xmlOf (contentsOf (file));
        ASSERT_NE (nullptr, xml);
        EXPECT_EQ (name, xml->getChildByName ("PROGRAM")->getStringAttribute ("NAME"));

        auto fresh = makeProcessor (temporary.get());
        ASSERT_TRUE (fresh->loadPresetFile (file.getFullPathName()));
        EXPECT_EQ (rawValues (*processor), rawValues (*fresh));
        EXPECT_EQ (name, fresh->presetName);
    }
}

// Catches relative paths taken against anything but the current directory
// (the data folder is made current at start-up, and the preset bar passes
// bare file names).
TEST_F (PresetFileTest, RelativePathsAreTakenAgainstTheCurrentDirectory)
{
    const CurrentDirectoryGuard guard;
    ASSERT_TRUE (temporary.get().setAsCurrentWorkingDirectory());
    randomise (*processor, 5);

    ASSERT_TRUE (processor->savePresetFile ("relative/snare.tvp", "snare"));
    EXPECT_TRUE (temporary.get().getChildFile ("relative/snare.tvp").existsAsFile());

    auto fresh = makeProcessor (temporary.get());
    ASSERT_TRUE (fresh->loadPresetFile ("relative/snare.tvp"));
    EXPECT_EQ (rawValues (*processor), rawValues (*fresh));
    EXPECT_EQ (juce::String ("snare"), fresh->presetName);
}

// ---------------------------------------------------------------------------
// Failed saves

struct SaveFailure
{
    const char* fault;
    std::function<juce::String (const juce::File& folder)> path;
};

// Catches a save that reports success without a file, leaves an empty file
// or a temporary file behind, damages what is there, or keeps the new name
// although nothing was saved.
TEST_F (PresetFileTest, FailedSaveKeepsTheOldFilesAndTheName)
{
    const SaveFailure cases[] = {
        { "the parent path is a regular file", [] (const juce::File& folder) {
              return folder.getChildFile ("good.tvp").getChildFile ("inside.tvp").getFullPathName();
          } },
        { "a folder further up is a regular file", [] (const juce::File& folder) {
              return folder.getChildFile ("good.tvp/a/b/inside.tvp").getFullPathName();
          } },
        { "the target is a folder", [] (const juce::File& folder) {
              return folder.getChildFile ("folder.tvp").getFullPathName();
          } },
        { "an empty path", [] (const juce::File&) { return juce::String(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        const TemporaryFolder folder;
        auto p = makeProcessor (temporary.get());
        randomise (*p, 11);
        ASSERT_TRUE (p->savePresetFile (folder.get().getChildFile ("good.tvp").getFullPathName(), "good"));
        ASSERT_TRUE (folder.get().getChildFile ("folder.tvp").createDirectory());
        ASSERT_TRUE (folder.get().getChildFile ("folder.tvp/keep.txt").replaceWithText ("keep"));
        const auto good = contentsOf (folder.get().getChildFile ("good.tvp"));
        const auto listing = filesIn (folder.get());

        randomise (*p, 12);
        EXPECT_FALSE (p->savePresetFile (c.path (folder.get()), "new name"));

        EXPECT_EQ (juce::String ("good"), p->presetName);
        EXPECT_EQ (good, contentsOf (folder.get().getChildFile ("good.tvp")));
        EXPECT_EQ (listing, filesIn (folder.get()));
        EXPECT_EQ (std::vector<std::string> { "keep.txt" }, filesIn (folder.get().getChildFile ("folder.tvp")));
    }
}

struct WriteFailure
{
    const char* fault;
    bool succeeds;
    // Makes the write function for one attempt.
    std::function<WriteFunction()> make;
};

WriteFunction failingAfter (size_t goodBytes, int error, size_t chunk = SIZE_MAX)
{
    auto written = std::make_shared<size_t> (0);
    return [=] (int fd, const void* data, size_t size) -> ssize_t {
        if (*written >= goodBytes)
        {
            errno = error;
            return -1;
        }
        const auto n = ::write (fd, data, std::min ({ size, chunk, goodBytes - *written }));
        if (n > 0)
            *written += (size_t) n;
        return n;
    };
}

// Catches a writer that takes a short write for the whole, stops at EINTR,
// replaces the target after a failed write, or leaves its temporary file.
TEST_F (PresetFileTest, InjectedWriteFailuresNeverReplaceTheTarget)
{
    const WriteFailure cases[] = {
        { "short writes of 7 bytes", true, [] { return failingAfter (SIZE_MAX, 0, 7); } },
        { "interrupted, then written", true, [] {
              auto first = std::make_shared<bool> (true);
              return WriteFunction ([first] (int fd, const void* data, size_t size) -> ssize_t {
                  if (std::exchange (*first, false))
                  {
                      errno = EINTR;
                      return -1;
                  }
                  return ::write (fd, data, size);
              });
          } },
        { "no space at the first byte", false, [] { return failingAfter (0, ENOSPC); } },
        { "no space half way", false, [] { return failingAfter (1000, ENOSPC); } },
        { "short writes, then no space", false, [] { return failingAfter (1500, ENOSPC, 100); } },
        { "an I/O error", false, [] { return failingAfter (10, EIO); } },
        { "no progress", false, [] {
              return WriteFunction ([] (int, const void*, size_t) -> ssize_t { return 0; });
          } },
    };

    randomise (*processor, 3);
    const auto newBlock = stateOf (*processor);
    ASSERT_GT (newBlock.getSize(), 1500u);

    for (const auto& c : cases)
    {
        for (const bool targetExists : { true, false })
        {
            SCOPED_TRACE (std::string (c.fault) + (targetExists ? ", over an old file" : ", new file"));
            const TemporaryFolder folder;
            const auto target = folder / "preset.tvp";
            const juce::MemoryBlock old ("old preset bytes", 16);
            if (targetExists)
            {
                ASSERT_TRUE (target.replaceWithData (old.getData(), old.getSize()));
            }

            const bool ok = writeFileAtomically (target, newBlock.getData(), newBlock.getSize(), c.make());

            EXPECT_EQ (c.succeeds, ok);
            if (ok)
                EXPECT_EQ (newBlock, contentsOf (target));
            else if (targetExists)
                EXPECT_EQ (old, contentsOf (target));
            else
                EXPECT_FALSE (target.exists());
            EXPECT_EQ (std::vector<std::string> (ok || targetExists ? 1 : 0, "preset.tvp"), filesIn (folder.get()));
        }
    }
}

// A small file system of its own, mounted for one test when the system
// allows it.
struct SmallFileSystem
{
    juce::File mountPoint;
    bool mounted = false;

    explicit SmallFileSystem (const juce::File& where) : mountPoint (where)
    {
        mountPoint.createDirectory();
        const auto command = "mount -t tmpfs -o size=64k tmpfs '" + mountPoint.getFullPathName() + "' 2>/dev/null";
        mounted = std::system (command.toRawUTF8()) == 0;
    }

    ~SmallFileSystem()
    {
        if (mounted)
            std::system (("umount '" + mountPoint.getFullPathName() + "'").toRawUTF8());
    }
};

// Catches a save that cannot tell a full disk from success: the temporary
// file cannot take the block, so the old preset must stay as it was.
TEST_F (PresetFileTest, SaveOnAFullFileSystemKeepsTheOldPreset)
{
    const SmallFileSystem small (temporary / "small");
    if (! small.mounted)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";

    const auto target = small.mountPoint.getChildFile ("good.tvp");
    randomise (*processor, 21);
    ASSERT_TRUE (processor->savePresetFile (target.getFullPathName(), "good"));
    const auto good = contentsOf (target);

    {
        juce::FileOutputStream filler (small.mountPoint.getChildFile ("filler"));
        ASSERT_TRUE (filler.openedOk());
        const std::vector<char> chunk (4096, 'f');
        for (int i = 0; i < 64 && filler.write (chunk.data(), chunk.size()) && filler.getStatus().wasOk(); ++i)
            filler.flush();
    }
    ASSERT_LT (small.mountPoint.getBytesFreeOnVolume(), (juce::int64) good.getSize()) << "the file system should be full";
    const auto listing = filesIn (small.mountPoint);

    randomise (*processor, 22);
    EXPECT_FALSE (processor->savePresetFile (target.getFullPathName(), "replacement"));
    EXPECT_FALSE (processor->savePresetFile (small.mountPoint.getChildFile ("other.tvp").getFullPathName(), "other"));

    EXPECT_EQ (juce::String ("good"), processor->presetName);
    EXPECT_EQ (good, contentsOf (target));
    EXPECT_EQ (listing, filesIn (small.mountPoint));
}

// ---------------------------------------------------------------------------
// Failed loads

struct LoadFailure
{
    const char* fault;
    std::function<juce::String (const juce::File& folder)> path;
};

juce::String fileWith (const juce::File& folder, const char* name, const juce::MemoryBlock& bytes)
{
    const auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file.getFullPathName();
}

// Catches a load that reports success for a file it could not take whole or
// that names no single preset, changes the parameters or the name on the
// way, or waits forever on a pipe.
TEST_F (PresetFileTest, FailedLoadChangesNeitherParametersNorName)
{
    std::vector<LoadFailure> cases = {
        { "a missing file", [] (const juce::File& f) { return f.getChildFile ("absent.tvp").getFullPathName(); } },
        { "an empty path", [] (const juce::File&) { return juce::String(); } },
        { "an empty file", [] (const juce::File& f) { return fileWith (f, "empty.tvp", {}); } },
        { "a folder", [] (const juce::File& f) {
              f.getChildFile ("folder.tvp").createDirectory();
              return f.getChildFile ("folder.tvp").getFullPathName();
          } },
        { "not XML", [] (const juce::File& f) { return fileWith (f, "text.tvp", blockAround ("just some words")); } },
        { "not a state block at all", [] (const juce::File& f) {
              return fileWith (f, "raw.tvp", juce::MemoryBlock ("<Tavrelin/>", 11));
          } },
        { "wrong magic", [] (const juce::File& f) {
              auto block = blockAround (std::string (kDeclaration) + R"(<Tavrelin><PROGRAM NAME="x"/></Tavrelin>)");
              static_cast<char*> (block.getData())[0] = 'W';
              return fileWith (f, "magic.tvp", block);
          } },
        { "a foreign root", [] (const juce::File& f) {
              return fileWith (f, "foreign.tvp",
                               blockAround (std::string (kDeclaration)
                                            + R"(<Other><PARAM id="output" value="0.9"/><PROGRAM NAME="x"/></Other>)"));
          } },
        { "over 1 MiB", [] (const juce::File& f) {
              return fileWith (f, "huge.tvp",
                               blockAround (std::string (kDeclaration) + R"(<Tavrelin pad=")"
                                            + std::string ((size_t) kMaxStateBlockBytes, 'x')
                                            + R"("><PARAM id="output" value="0.9"/><PROGRAM NAME="x"/></Tavrelin>)"));
          } },
        { "deeply nested", [] (const juce::File& f) {
              std::string text = std::string (kDeclaration) + "<Tavrelin>";
              for (int i = 0; i < 100000; ++i)
                  text += "<a>";
              return fileWith (f, "deep.tvp", blockAround (text));
          } },
        { "a few bytes", [] (const juce::File& f) { return fileWith (f, "short.tvp", juce::MemoryBlock ("VC2!\x01", 5)); } },
        { "a named pipe with no writer", [] (const juce::File& f) {
              const auto path = f.getChildFile ("pipe.tvp").getFullPathName();
              ::mkfifo (path.toRawUTF8(), 0644);
              return path;
          } },
        { "unreadable", [] (const juce::File& f) {
              const auto path = fileWith (f, "locked.tvp", blockAround (std::string (kDeclaration)
                                                                        + R"(<Tavrelin><PROGRAM NAME="x"/></Tavrelin>)"));
              juce::File (path).setReadOnly (true);
              ::chmod (path.toRawUTF8(), 0);
              return path;
          } },
    };
    for (const auto& [fault, body] : kAmbiguousPrograms)
    {
        const auto text = std::string (kDeclaration) + "<Tavrelin>" + body + "</Tavrelin>";
        cases.push_back ({ fault, [text] (const juce::File& f) { return fileWith (f, "programs.tvp", blockAround (text)); } });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        const TemporaryFolder folder;
        const auto path = c.path (folder.get());

        auto p = makeProcessor (temporary.get());
        randomise (*p, 31);
        p->presetName = "before";
        const auto before = rawValues (*p);

        // As root, the file without read permission would still be read.
        const ScopedPermissionChecks permissions;
        if (std::string (c.fault) == "unreadable")
        {
            const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK);
            ASSERT_LT (fd, 0) << "the file cannot be made unreadable here";
        }
        EXPECT_FALSE (p->loadPresetFile (path));
        EXPECT_EQ (before, rawValues (*p));
        EXPECT_EQ (juce::String ("before"), p->presetName);
    }
}

// Catches a load that looks at the name and then opens it again: a named
// pipe swapped in between would hold the message thread until a writer came.
// The pipe and a short file that is no preset trade places as fast as the
// system allows while the loads run; an engine-less processor keeps each
// load short.
TEST_F (PresetFileTest, ANamedPipeSwappedInUnderTheNameIsNeverWaitedOn)
{
    auto options = privateFolderOptions (temporary.get());
    options.makeEngine = [] (float) -> std::unique_ptr<DrumheadEngine> { throw std::bad_alloc(); };
    TavrelinAudioProcessor p (options);

    const TemporaryFolder folder;
    const auto path = fileWith (folder.get(), "swap.tvp", juce::MemoryBlock ("VC2!\x01\0\0\0xyz", 12));
    const auto pipe = folder.get().getChildFile ("pipe").getFullPathName();
    ASSERT_EQ (0, ::mkfifo (pipe.toRawUTF8(), 0644));

    std::atomic<bool> loading { true };
    std::thread swapper ([&]
    {
        while (loading)
            ::renameat2 (AT_FDCWD, path.toRawUTF8(), AT_FDCWD, pipe.toRawUTF8(), RENAME_EXCHANGE);
    });
    auto loads = std::async (std::launch::async, [&]
    {
        int loaded = 0;
        for (int i = 0; i < 20000; ++i)
            loaded += p.loadPresetFile (path) ? 1 : 0;
        return loaded;
    });

    // Far longer than the loads take; only a load held on the pipe gets here.
    const bool finished = loads.wait_for (std::chrono::seconds (60)) == std::future_status::ready;
    loading = false;
    swapper.join();
    if (! finished)
    {
        // A writer lets the held load go, wherever the pipe ended up.
        for (const auto& name : { path, pipe })
            if (const int fd = ::open (name.toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close (fd);
    }
    EXPECT_TRUE (finished) << "a load waited on the named pipe";
    EXPECT_EQ (0, loads.get());
    EXPECT_EQ (juce::String ("no name"), p.presetName);
}

// Catches a cut preset that still parses (a cut inside the root's end tag or
// just before the terminating zero leaves an XML the framework accepts) and
// is then taken as whole.
TEST_F (PresetFileTest, EveryTruncationOfAPresetIsRefused)
{
    randomise (*processor, 41);
    const auto file = temporary / "whole.tvp";
    ASSERT_TRUE (processor->savePresetFile (file.getFullPathName(), "whole"));
    const auto whole = contentsOf (file);

    auto p = makeProcessor (temporary.get());
    p->presetName = "before";
    const auto before = rawValues (*p);
    const auto cut = temporary / "cut.tvp";
    int accepted = 0;
    for (size_t size = 0; size < whole.getSize(); ++size)
    {
        ASSERT_TRUE (cut.replaceWithData (whole.getData(), size));
        if (p->loadPresetFile (cut.getFullPathName()))
        {
            if (++accepted <= 5)
                ADD_FAILURE() << "a preset cut to " << size << " of " << whole.getSize() << " bytes was taken";
        }
    }
    EXPECT_EQ (0, accepted);
    EXPECT_EQ (before, rawValues (*p));
    EXPECT_EQ (juce::String ("before"), p->presetName);

    // The whole file still loads.
    EXPECT_TRUE (p->loadPresetFile (file.getFullPathName()));
    EXPECT_EQ (juce::String ("whole"), p->presetName);
}

} // namespace
} // namespace tavrelin::test
