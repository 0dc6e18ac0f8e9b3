// Temporary files are named ".<target name>.<pid>.<six random characters>" in the target's
// folder: hidden, unique per writer (created exclusively, mode 0600), and telling which process
// made them, so that the leftovers of a dead one can be told from those still being written.
#include "app/StateFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/Exception.h"

namespace fs = std::filesystem;

namespace {

// Writing and cleaning up both build names from this prefix, so that one finds what the other
// left. For "dir/state" it is ".state.".
std::string TemporaryPrefix(const fs::path& file)
{
    return "." + file.filename().string() + ".";
}

[[noreturn]] void Fail(const std::string& what, int error)
{
    throw Exception(what + ": " + std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless Keep() was called.
struct TTemporary {
    int Fd = -1;
    std::string Path;
    ~TTemporary()
    {
        if (Fd >= 0) ::close(Fd);
        if (!Path.empty()) ::unlink(Path.c_str());
    }
    void Keep() { Path.clear(); }
};

// Flushing a file does not cover its entry in the folder, so the rename needs a flush of its own.
// A target without a folder part has an empty dir, which stands for the current one.
void SyncFolder(const fs::path& dir)
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;  // the rename is done; only its durability is less certain
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void ReplaceFileAtomically(const std::string& file, const void* data, size_t size)
{
    const fs::path target(file);
    const fs::path dir = target.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) throw Exception("cannot make the folder " + dir.string() + ": " + ec.message());
    }
    TTemporary temp;
    // The temporary file lies in the target's folder because a rename cannot cross file systems.
    // mkstemp writes the six characters into its argument, hence the writable copy with a NUL.
    std::string name = (dir / (TemporaryPrefix(target) + std::to_string(::getpid()) + ".XXXXXX")).string();
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    temp.Fd = ::mkstemp(pattern.data());  // O_EXCL, mode 0600
    if (temp.Fd < 0) Fail("cannot create a temporary file in " + (dir.empty() ? fs::path(".") : dir).string(), errno);
    // Set only once the file exists; from here on, leaving by an exception removes it.
    temp.Path = pattern.data();
    const char* p = static_cast<const char*>(data);
    // write may take less than asked: if 4096 of 10000 bytes went out, the next round writes the
    // other 5904. With size 0 the loop is skipped and the file is empty.
    for (size_t left = size; left > 0;) {
        const ssize_t n = ::write(temp.Fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail("cannot write", errno);
        p += n;
        left -= size_t(n);
    }
    // Flushed before the rename; otherwise a power loss could leave the target's name on a file
    // whose data never reached the disk.
    if (::fsync(temp.Fd) != 0) Fail("cannot flush to disk", errno);
    const int fd = temp.Fd;
    // Cleared before the close, so that the destructor does not close the number again if the
    // close fails. The path stays set, so the file is still removed.
    temp.Fd = -1;
    if (::close(fd) != 0) Fail("cannot close", errno);
    if (::rename(temp.Path.c_str(), file.c_str()) != 0) Fail("cannot rename the temporary file over it", errno);
    temp.Keep();
    SyncFolder(dir);
}

void RemoveStaleTemporaries(const std::string& file)
{
    const fs::path target(file);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = TemporaryPrefix(target);
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
        // ".state.4321.ab12cd" gives 4321 and stops at the dot; ".state.bak" gives 0 and is passed
        // over. Numbers of 0 or below must not reach kill, which takes them as process groups.
        if (pid <= 0 || rest == nullptr || *rest != '.') continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        // Signal 0 sends nothing and only asks whether the process exists. Any error other than
        // ESRCH, such as a lack of permission, does not count as dead.
        const bool dead = ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        // The age catches leftovers whose process number now belongs to another process. When the
        // time cannot be read, only a dead process counts.
        if (dead || (!timeError && written < hourAgo)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}
