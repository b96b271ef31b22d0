#include "framework/Zip.h"

#include "framework/Files.h"
#include "framework/Files_p.h"
#include "framework/SysUtils.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

String Quoted(const String& s) { return u"\"" + s + u"\""; }

String ReasonOf(zip_error_t* error) { return Utf8ToString(zip_error_strerror(error)); }

String ReasonOf(zip_t* za) { return Utf8ToString(zip_strerror(za)); }

String ReasonOf(zip_file_t* zf) { return Utf8ToString(zip_file_strerror(zf)); }

const String kTooLarge = u"the entry is larger than 256 MiB";
const String kBomb = u"the entry inflates to more than " + IntToStr(int(MaxZipRatio)) +
                     u" times its compressed size: the archive is damaged";

// The 22 bytes of an archive without entries; libzip removes the file
// instead of writing one.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};

// Inflates a deflated entry from its compressed bytes, so that what it
// inflates is weighed against the compressed bytes taken so far: a deflate
// bomb is stopped within its first few MiB, not after hundreds.
class TRawInflater {
public:
    explicit TRawInflater(zip_file_t* raw) : raw_(raw) { ready_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
    ~TRawInflater() {
        if (ready_) inflateEnd(&z_);
    }
    TRawInflater(const TRawInflater&) = delete;
    TRawInflater& operator=(const TRawInflater&) = delete;

    // Up to size inflated bytes into out: their count, 0 at the end of the
    // entry, -1 on a failure that Error() names.
    zip_int64_t Read(char* out, std::size_t size) {
        if (!ready_) return Failed(u"out of memory");
        if (ended_) return 0;
        z_.next_out = reinterpret_cast<Bytef*>(out);
        z_.avail_out = static_cast<uInt>(size);
        while (z_.avail_out == size) {
            if (z_.avail_in == 0) {
                const zip_int64_t n = zip_fread(raw_, in_, sizeof in_);
                if (n < 0) return Failed(ReasonOf(raw_));
                if (n == 0) return Failed(u"the entry's compressed data ends early");
                z_.next_in = reinterpret_cast<Bytef*>(in_);
                z_.avail_in = static_cast<uInt>(n);
            }
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            if (rc != Z_OK) return Failed(u"the entry's compressed data is damaged");
        }
        return static_cast<zip_int64_t>(size - z_.avail_out);
    }
    UInt64 Consumed() const { return z_.total_in; }
    const String& Error() const { return error_; }

private:
    zip_int64_t Failed(const String& reason) {
        error_ = reason;
        return -1;
    }
    zip_file_t* raw_;
    z_stream z_{};
    bool ready_ = false;
    bool ended_ = false;
    String error_;
    char in_[64 * 1024];
};

}  // namespace

// ---- TZipReader ----

struct TZipReader::Impl {
    String fileName;
    zip_t* za = nullptr;
    std::vector<TZipEntry> entries;
    UInt64 archiveSize = 0;  // no entry's compressed data is larger
    // Per entry: deflated without encryption and with a known checksum, so
    // that Read can inflate it itself.
    struct TRaw {
        bool Inflatable = false;
        std::uint32_t Crc = 0;
    };
    std::vector<TRaw> raw;

    ~Impl() {
        if (za) zip_discard(za);
    }
    [[noreturn]] void Fail(const String& entry, const String& reason) const {
        throw EZipError(u"Cannot read " + Quoted(entry) + u" from zip file " + Quoted(fileName) + u": " + reason);
    }
};

TZipReader::TZipReader(const String& fileName) : impl_(std::make_unique<Impl>()) {
    impl_->fileName = fileName;
    auto fail = [&](const String& reason) {
        throw EZipError(u"Cannot open zip file " + Quoted(fileName) + u": " + reason);
    };
    // Opened by us, so that a pipe or a device at the name is refused
    // instead of blocking the open.
    String reason;
    const int fd = files::OpenRegularFile(fileName, O_RDONLY, reason);
    if (fd < 0) fail(reason);
    struct stat st {};
    if (::fstat(fd, &st) == 0) impl_->archiveSize = static_cast<UInt64>(st.st_size);
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        reason = Utf8ToString(std::strerror(errno));
        ::close(fd);
        fail(reason);
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (!source) {
        std::fclose(file);
    } else {
        impl_->za = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!impl_->za) zip_source_free(source);  // closes the file
    }
    if (!impl_->za) {
        reason = ReasonOf(&error);
        zip_error_fini(&error);
        fail(reason);
    }
    zip_error_fini(&error);
    const zip_int64_t n = zip_get_num_entries(impl_->za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(impl_->za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0)
            throw EZipError(u"Cannot open zip file " + Quoted(fileName) + u": " + ReasonOf(impl_->za));
        TZipEntry e;
        e.Name = Utf8ToString(st.name ? st.name : "");
        e.Size = st.size;
        e.CompressedSize = st.comp_size;
        e.Compression = st.comp_method == ZIP_CM_STORE ? zcStored : zcDeflated;
        impl_->entries.push_back(std::move(e));
        Impl::TRaw raw;
        raw.Inflatable = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
                         (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE &&
                         (st.valid & ZIP_STAT_CRC);
        raw.Crc = st.crc;
        impl_->raw.push_back(raw);
    }
}

TZipReader::~TZipReader() = default;

const String& TZipReader::FileName() const { return impl_->fileName; }

const std::vector<TZipEntry>& TZipReader::Entries() const { return impl_->entries; }

bool TZipReader::Contains(const String& name) const {
    return zip_name_locate(impl_->za, StringToUtf8(name).c_str(), 0) >= 0;
}

ByteString TZipReader::Read(const String& name) const {
    const zip_int64_t index = zip_name_locate(impl_->za, StringToUtf8(name).c_str(), 0);
    if (index < 0) impl_->Fail(name, u"no such entry");
    const TZipEntry& entry = impl_->entries[static_cast<std::size_t>(index)];
    if (entry.Size > MaxZipEntrySize) impl_->Fail(name, kTooLarge);
    const std::size_t stated = static_cast<std::size_t>(entry.Size);
    const UInt64 compressed = std::min(entry.CompressedSize, impl_->archiveSize);
    // A header that states a bomb's sizes is taken at its word: no honest
    // entry states them, and inflating up to the check below would cost
    // megabytes before the same answer.
    if (stated > MinZipRatioCheckSize && stated / MaxZipRatio > std::max<UInt64>(compressed, 1)) impl_->Fail(name, kBomb);
    const Impl::TRaw& raw = impl_->raw[static_cast<std::size_t>(index)];
    zip_file_t* zf =
        zip_fopen_index(impl_->za, static_cast<zip_uint64_t>(index), raw.Inflatable ? ZIP_FL_COMPRESSED : 0);
    if (!zf) impl_->Fail(name, ReasonOf(impl_->za));
    std::optional<TRawInflater> inflater;
    if (raw.Inflatable) inflater.emplace(zf);
    // The entry's stated size is a claim of its header: room grows with the
    // data read, so that a small damaged file cannot make a large allocation.
    ByteString data;
    data.reserve(std::min<std::size_t>(stated, 1 << 20));
    String failure;
    // Read to the end even when the size is reached: the checksum is
    // checked only there.
    for (;;) {
        char chunk[64 * 1024];
        const zip_int64_t n = inflater ? inflater->Read(chunk, sizeof chunk) : zip_fread(zf, chunk, sizeof chunk);
        if (n < 0) {
            failure = inflater ? inflater->Error() : ReasonOf(zf);
            break;
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > stated - data.size()) {
            failure = u"the entry is longer than its stated size";
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
        // Counted on what was inflated, not on the stated sizes, which a
        // damaged header can state as it likes: against the compressed bytes
        // taken so far where we inflate, else against the compressed size
        // (held to the archive's).
        const UInt64 taken = inflater ? std::max<UInt64>(inflater->Consumed(), 1) : compressed;
        if (data.size() > MinZipRatioCheckSize && data.size() / MaxZipRatio > taken) {
            failure = kBomb;
            break;
        }
    }
    if (inflater && failure.empty() && data.size() == stated &&
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())) != raw.Crc)
        failure = u"the entry's checksum does not match its data";
    zip_fclose(zf);
    if (failure.empty() && data.size() != stated) failure = u"the entry is shorter than its stated size";
    if (!failure.empty()) impl_->Fail(name, failure);
    return data;
}

// ---- TZipWriter ----

struct TZipWriter::Impl {
    String fileName;
    zip_t* za = nullptr;
    bool any = false;

    ~Impl() {
        if (za) zip_discard(za);
    }
    [[noreturn]] void FailWrite(const String& reason) const {
        throw EZipError(u"Cannot write zip file " + Quoted(fileName) + u": " + reason);
    }
};

TZipWriter::TZipWriter(const String& fileName) : impl_(std::make_unique<Impl>()) {
    impl_->fileName = fileName;
    int code = 0;
    // Truncating means only that the old content is not carried over; the
    // file itself is replaced when the archive is closed.
    impl_->za = zip_open(StringToUtf8(fileName).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!impl_->za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const String reason = ReasonOf(&error);
        zip_error_fini(&error);
        impl_->FailWrite(reason);
    }
}

TZipWriter::~TZipWriter() = default;

void TZipWriter::Add(const String& name, std::string_view bytes, TZipCompression compression) {
    auto fail = [&](const String& reason) {
        throw EZipError(u"Cannot add " + Quoted(name) + u" to zip file " + Quoted(impl_->fileName) + u": " + reason);
    };
    if (!impl_->za) fail(u"the archive is already written");
    if (name.empty()) fail(u"the entry has no name");
    if (bytes.size() > MaxZipEntrySize) fail(kTooLarge);
    // libzip reads the data only when the archive is closed: it gets its own
    // copy. An empty entry gets none, as libzip would never free it.
    void* copy = nullptr;
    if (!bytes.empty()) {
        copy = std::malloc(bytes.size());
        if (!copy) fail(u"out of memory");
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    zip_source_t* src = zip_source_buffer(impl_->za, copy, bytes.size(), copy ? 1 : 0);
    if (!src) {
        std::free(copy);
        fail(ReasonOf(impl_->za));
    }
    const zip_int64_t index =
        zip_file_add(impl_->za, StringToUtf8(name).c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        fail(ReasonOf(impl_->za));
    }
    if (zip_set_file_compression(impl_->za, static_cast<zip_uint64_t>(index),
                                 compression == zcStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
        fail(ReasonOf(impl_->za));
    impl_->any = true;
}

void TZipWriter::Commit() {
    if (!impl_->za) impl_->FailWrite(u"the archive is already written");
    if (!impl_->any) {
        zip_discard(impl_->za);
        impl_->za = nullptr;
        try {
            WriteFileAtomic(impl_->fileName, std::string_view(kEmptyArchive, sizeof kEmptyArchive));
        } catch (const Exception& e) {
            impl_->FailWrite(e.Message());
        }
        return;
    }
    if (zip_close(impl_->za) != 0) {
        const String reason = ReasonOf(impl_->za);
        zip_discard(impl_->za);
        impl_->za = nullptr;
        impl_->FailWrite(reason);
    }
    impl_->za = nullptr;
}
