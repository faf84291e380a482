// Feeds arbitrary bytes to the sealed-file loader. Sealed files come from the
// user's folder: a damaged one must be refused, never crash or allocate what
// its length field claims unchecked. With the first input byte odd, the
// harness puts the right digest into the header so that the fuzzer also
// reaches the length check and the inflate behind the digest; with the second
// bit set the bytes also go through the reader of the older form, which reads
// a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "files/Digest16.h"
#include "files/SealedData.h"
#include "files/SealedFiles.h"

namespace {
constexpr int32_t kKey = 0x2468ACE1;
constexpr int32_t kSettingsRecordSize = 856;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    const int32_t length = int32_t(bytes.size());
    if ((data[0] & 1) && length > SealedData::HEADER_SIZE) {
        Digest16 digest;
        computeKeyedDigest(digest, kKey, bytes.data() + SealedData::HEADER_SIZE,
                           length - SealedData::HEADER_SIZE);
        memcpy(bytes.data() + SealedData::DIGEST_OFFSET, digest.bytes, sizeof digest.bytes);
    }
    SealedData sealed;
    sealed.open(bytes.data(), length, kKey);
    sealed.open(bytes.data(), length, kKey, kSettingsRecordSize);
    if (data[0] & 2) {
        static const std::string path = fuzzscratch::file("sealed");
        FILE* file = fopen(path.c_str(), "wb");
        if (!file) return 0;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        std::vector<uint8_t> record(kSettingsRecordSize);
        SealedFiles::readFixed(path.c_str(), kKey, record.data(), kSettingsRecordSize);
    }
    return 0;
}
