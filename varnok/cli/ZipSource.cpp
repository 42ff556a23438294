// Line sources over the members of a zip archive, read with libzip. Built
// without libzip, the tool reports that it cannot read archives.
#include "UnihanMerge.h"

#if defined(VARNOK_CLI_HAVE_LIBZIP)

#include <zip.h>

#include <algorithm>
#include <cctype>

namespace varnok_cli {

namespace {

// The open archive, shared by the sources of its members: libzip lets
// several members of one archive be read at the same time.
class Archive {
  public:
    explicit Archive(const std::string& path) : path_(path) {
        int code = 0;
        // ZIP_RDONLY opens the archive for reading only. ZIP_CHECKCONS asks libzip for its extra
        // consistency checks on the archive's structure before any member is read.
        archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (archive_ == nullptr) {
            zip_error_t error;
            // zip_open reports only a numeric code. Wrapping it in a zip_error_t yields the
            // readable message, and the wrapper is released before the throw.
            zip_error_init_with_code(&error, code);
            const std::string message = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw varnok_tooling::FileError("cannot read the zip archive " + path + ": " + message);
        }
    }
    ~Archive() { zip_discard(archive_); }  // read-only: nothing to write back
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    zip_t* get() const { return archive_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    zip_t* archive_;
};

// Every member source holds the Archive through a shared_ptr. The archive is therefore closed only
// when the last of the sources from openZipSources is destroyed.
class ZipMemberSource : public LineSource {
  public:
    ZipMemberSource(std::shared_ptr<Archive> archive, zip_uint64_t index, const std::string& name)
        : LineSource(archive->path() + ":" + name), archive_(std::move(archive)) {
        // Flags 0 open the member for its decompressed content.
        file_ = zip_fopen_index(archive_->get(), index, 0);
        if (file_ == nullptr) {
            throw varnok_tooling::FileError("cannot read " + this->name() + ": " +
                                            zip_strerror(archive_->get()));
        }
    }
    // The destructor body runs before the archive_ member is released, so the member is closed
    // while its archive is still open.
    ~ZipMemberSource() override { zip_fclose(file_); }

    // Draining the member through readSome means a CRC or inflate fault that libzip detects only
    // further in still ends as a DataError. It does not end as a silent stop.
    void readToEndForFaults() override {
        char buffer[16384];
        while (readSome(buffer, sizeof buffer) > 0) {
        }
    }

  protected:
    std::size_t readSome(char* buffer, std::size_t size) override {
        const zip_int64_t got = zip_fread(file_, buffer, size);
        // A negative count is libzip's failure; 0 is the end of the member.
        if (got < 0) {
            throw varnok_tooling::DataError("the zip archive is damaged: cannot read " + name() +
                                            ": " + zip_file_strerror(file_));
        }
        return static_cast<std::size_t>(got);
    }

  private:
    std::shared_ptr<Archive> archive_;
    zip_file_t* file_ = nullptr;
};

bool isTextMember(const std::string& name) {
    // Skips folder entries (trailing slash) and anything under "__MACOSX/". rfind with position 0
    // only tests whether the name starts with that prefix.
    if (name.empty() || name.back() == '/' || name.rfind("__MACOSX/", 0) == 0) {
        return false;
    }
    // Keeps substr below from starting before the name. "a.TXT" yields ".txt" after lowering and
    // is kept; "txt" is refused here.
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".txt";
}

}  // namespace

bool zipSupported() {
    return true;
}

std::vector<std::unique_ptr<LineSource>> openZipSources(const std::string& path) {
    auto archive = std::make_shared<Archive>(path);
    // A negative count leaves the loop below empty, and the call then ends in the no-.txt
    // DataError.
    const zip_int64_t count = zip_get_num_entries(archive->get(), 0);
    struct Member {
        std::string name;
        zip_uint64_t index;
    };
    std::vector<Member> members;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Entries whose stat fails or that carry no name are passed over without a message.
        if (zip_stat_index(archive->get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0) {
            continue;
        }
        const std::string name = stat.name;
        if (isTextMember(name)) {
            members.push_back({name, static_cast<zip_uint64_t>(i)});
        }
    }
    if (members.empty()) {
        throw varnok_tooling::DataError("the zip archive " + path + " holds no .txt file");
    }
    // Sorting by name gives an order fixed by the members' names, not by their places in the
    // archive. The merge then sees its inputs in that name order.
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return a.name < b.name; });
    std::vector<std::unique_ptr<LineSource>> sources;
    for (const Member& member : members) {
        // All sources share the one Archive and are open at the same time.
        sources.push_back(std::make_unique<ZipMemberSource>(archive, member.index, member.name));
    }
    return sources;
}

}  // namespace varnok_cli

#else  // no libzip

namespace varnok_cli {

bool zipSupported() {
    return false;
}

std::vector<std::unique_ptr<LineSource>> openZipSources(const std::string& path) {
    // Without libzip a zip input is reported as an argument error naming the path. The user is
    // told to unpack it.
    throw varnok_tooling::ArgumentError(
        path +
        " is a zip archive, and this varnok-cli was built without zip support "
        "(libzip); unpack it and give its .txt files instead");
}

}  // namespace varnok_cli

#endif
