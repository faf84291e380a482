/*
 * Loads a whole file with a single read in the constructor, so the accessors never touch the
 * source again.
 */
#include "files/MemoryFile.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "files/FileManager.h"

MemoryFile::MemoryFile(const UString& path) {
    if (path.isEmpty()) return;
    JEX_ASSERT_TEXT(JEX && JEX->_fileManager, "Files are read through the file manager.");
    int32_t size = 0;
    std::unique_ptr<InputStream> stream = JEX->_fileManager->open(path, &size);
    _data.reset(new uint8_t[size_t(size)]);
    // A short count is as much an error as -1, since size() stands for the whole file.
    if (stream->read(_data.get(), size) != size)
        JEX_ERROR("File '" + path + "' could not be read.");
    _size = size;
}

MemoryFile::~MemoryFile() = default;
