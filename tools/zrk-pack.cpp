// Packs a folder into a resource archive, lists an archive, or extracts one.
//   zrk-pack ARCHIVE FOLDER            every file under FOLDER, named relative to it
//   zrk-pack --list ARCHIVE            "name<TAB>uncompressed size<TAB>stored size" per entry
//   zrk-pack --extract ARCHIVE FOLDER  writes the entries back below FOLDER
// Archives are written and read by the engine's own archive writer and reader,
// so the program reads exactly what this tool writes. A damaged archive, or one whose
// names would lead outside FOLDER, ends the tool with a message and status 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "files/FileStream.h"
#include "files/SafeFileWriter.h"
#include "files/WadReader.h"
#include "files/WadWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

int fail(const std::string& message) {
    fprintf(stderr, "zrk-pack: %s\n", message.c_str());
    return kFailure;
}

int usage() {
    fprintf(stderr,
            "usage: zrk-pack ARCHIVE FOLDER\n"
            "       zrk-pack --list ARCHIVE\n"
            "       zrk-pack --extract ARCHIVE FOLDER\n");
    return kUsage;
}

// Every regular file below the folder, named relative to it with "/", sorted.
bool collectFiles(const fs::path& folder, const fs::path& archive, std::vector<std::string>& names,
                  std::string& error) {
    std::error_code code;
    fs::recursive_directory_iterator it(folder, code), end;
    for (; !code && it != end; it.increment(code)) {
        if (!it->is_regular_file()) continue;
        // An archive written into the folder being packed is not packed into itself.
        if (fs::exists(archive) && fs::equivalent(it->path(), archive)) continue;
        names.push_back(it->path().lexically_relative(folder).generic_string());
    }
    if (code) {
        error = "cannot read folder '" + folder.string() + "': " + code.message();
        return false;
    }
    std::sort(names.begin(), names.end());
    return true;
}

int pack(const fs::path& archiveArgument, const fs::path& folder) {
    if (!fs::is_directory(folder)) return fail("'" + folder.string() + "' is not a folder");
    const fs::path archive = fs::absolute(archiveArgument);
    std::vector<std::string> names;
    std::string error;
    if (!collectFiles(folder, archive, names, error)) return fail(error);
    for (const std::string& name : names) {
        if (!WadWriter::isStorableName(name.c_str()))
            return fail("cannot store '" + name + "': names are 1 to 79 bytes of 7-bit text");
    }

    // Files are read by the names they are stored under.
    fs::current_path(folder);
    WadWriter writer;
    for (const std::string& name : names) writer.add(name.c_str(), archive.c_str());
    if (!writer.write(archive.c_str(), true))
        return fail("cannot write archive '" + archive.string() + "'");
    return 0;
}

bool readDirectory(const std::string& archive, std::vector<WadEntry>& entries, std::string& error) {
    FileStream file(archive.c_str(), FileStream::MODE_READ);
    if (!file.bOk) {
        error = "cannot open archive '" + archive + "'";
        return false;
    }
    UString detail;
    if (WadReader::readDirectory(file, file.size, archive.c_str(), entries, detail)) return true;
    error = "Archive '" + archive + "' is damaged: " + detail.str() + ".";
    return false;
}

int list(const std::string& archive) {
    std::vector<WadEntry> entries;
    std::string error;
    if (!readDirectory(archive, entries, error)) return fail(error);
    for (const WadEntry& entry : entries)
        printf("%s\t%d\t%d\n", entry.name.c_str(), entry.uncompressedSize, entry.storedSize);
    return 0;
}

// A name from an archive becomes a path below the output folder only when it
// is relative and has no empty, "." or ".." part.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool extractEntry(const WadEntry& entry, const fs::path& folder, std::string& error) {
    int32_t size = 0;
    UString detail;
    std::unique_ptr<InputStream> stream = WadReader::openEntry(entry, &size, detail);
    if (!stream) {
        error = detail.str();
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (stream->read(bytes.data(), size) != size) {
        error = "cannot read entry '" + entry.name.str() + "'";
        return false;
    }
    const fs::path target = folder / entry.name.c_str();
    std::error_code code;
    fs::create_directories(target.parent_path(), code);
    SafeFileWriter writer(target.c_str());
    writer.write(bytes.data(), bytes.size());
    if (code || !writer.commit()) {
        error = "cannot write '" + target.string() + "'";
        return false;
    }
    return true;
}

int extract(const std::string& archive, const fs::path& folder) {
    std::vector<WadEntry> entries;
    std::string error;
    if (!readDirectory(archive, entries, error)) return fail(error);
    for (const WadEntry& entry : entries) {
        if (!isSafeRelativeName(entry.name.str()))
            return fail("archive '" + archive + "' holds the unsafe name '" + entry.name.str() +
                        "'");
    }
    // As when the program reads the archive, the first entry of a name wins.
    std::set<std::string> written;
    for (const WadEntry& entry : entries) {
        if (!written.insert(entry.name.str()).second) continue;
        if (!extractEntry(entry, folder, error)) return fail(error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--list") return list(args[1]);
    if (args.size() == 3 && args[0] == "--extract") return extract(args[1], args[2]);
    if (args.size() == 2 && args[0].rfind("--", 0) != 0) return pack(args[0], args[1]);
    return usage();
}
