// The JavaScript binding: varnok_tooling's database, records, reverse lookup
// and errors, bound with embind. The package's entry (js/index.js) wraps
// this module in the JavaScript idiom; everything it shows about the data
// comes from here.
//
// No C++ exception crosses into JavaScript: each method that can fail
// catches at this edge and returns an instance of the package's Error
// subclass for that kind, which the entry throws. (An exception thrown
// through the wasm frames would skip their destructors.)
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <utf8.h>

#include "TempFiles.h"
#include "VarnokTooling.h"

namespace {

using emscripten::val;
using varnok_tooling::Database;

// The constructors of the package's Error subclasses, one per kind,
// registered once by the entry before any database is opened.
struct ErrorTypes {
    val database = val::undefined();
    val invalidArgument = val::undefined();
};

ErrorTypes& errorTypes() {
    static ErrorTypes types;
    return types;
}

void registerErrors(val database, val invalidArgument) {
    errorTypes().database = database;
    errorTypes().invalidArgument = invalidArgument;
}

val newError(const val& type, const std::string& message) {
    return type.new_(val(message));
}

// The parts of records sent before, each under a number, so that a part
// that comes again goes to JavaScript as that number: the entry keeps the
// frozen value it built the first time. A part is its tokens, compared
// word for word. At most kMaxParts are kept; past that, new parts go whole
// every time.
class KnownParts {
  public:
    static constexpr std::size_t kMaxParts = 1 << 15;

    // The number of the part, and whether it was known; a new part gets the
    // next number, or -1 when no more are kept.
    std::int32_t numberOf(const std::int32_t* words, std::size_t count, bool& found) {
        if (slots_.empty()) {
            slots_.assign(2 * kMaxParts, Slot{});
            stored_.push_back(0);  // so that no part is stored at 0
        }
        const std::uint32_t hash = hashOf(words, count);
        std::size_t at = hash & (slots_.size() - 1);
        for (; slots_[at].stored != 0; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at].hash == hash && matches(slots_[at].stored, words, count)) {
                found = true;
                return stored_[slots_[at].stored];
            }
        }
        found = false;
        if (known_ == kMaxParts) {
            return -1;
        }
        // Stored as its number, its length and its words, which lie together;
        // the slot names it once it is stored whole.
        const auto storedAt = static_cast<std::uint32_t>(stored_.size());
        stored_.push_back(static_cast<std::int32_t>(known_));
        stored_.push_back(static_cast<std::int32_t>(count));
        stored_.insert(stored_.end(), words, words + count);
        slots_[at] = {hash, storedAt};
        return static_cast<std::int32_t>(known_++);
    }

    // Forgets every part: numbers start again from 0.
    void forget() {
        slots_.clear();
        stored_.clear();
        known_ = 0;
    }

  private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t stored = 0;  // where the part is stored; 0 for none
    };

    // Compared whole, without stopping at the first difference: parts are
    // short, and a match is the common outcome.
    bool matches(std::uint32_t at, const std::int32_t* words, std::size_t count) const {
        const std::int32_t* part = stored_.data() + at;
        if (static_cast<std::size_t>(part[1]) != count) {
            return false;
        }
        std::uint32_t difference = 0;
        for (std::size_t i = 0; i < count; ++i) {
            difference |= static_cast<std::uint32_t>(words[i] ^ part[2 + i]);
        }
        return difference == 0;
    }

    // FNV-1a on 32-bit words, in two lanes, so that the multiplication for
    // one word does not wait for the one before.
    static std::uint32_t hashOf(const std::int32_t* words, std::size_t count) {
        constexpr std::uint32_t kPrime = 0x01000193u;
        std::uint32_t a = 0x811C9DC5u ^ static_cast<std::uint32_t>(count);
        std::uint32_t b = 0x811C9DC5u;
        std::size_t i = 0;
        for (; i + 1 < count; i += 2) {
            a = (a ^ static_cast<std::uint32_t>(words[i])) * kPrime;
            b = (b ^ static_cast<std::uint32_t>(words[i + 1])) * kPrime;
        }
        if (i < count) {
            a = (a ^ static_cast<std::uint32_t>(words[i])) * kPrime;
        }
        const std::uint32_t hash = a ^ (b * 0xC2B2AE35u);
        return hash ^ (hash >> 15);
    }

    std::vector<Slot> slots_;
    std::vector<std::int32_t> stored_;
    std::size_t known_ = 0;
};

// A record as the package's entry takes it (index.js, recordReader builds
// the object): writeJson()'s walk as 32-bit tokens, beside the texts one
// after another in UTF-16, the code units JavaScript strings are made of.
// An object is kObject, each member's key and value, and kEnd; an array
// kArray, its values and kEnd. A key is the index of one told before, or
// kNewKey and the length of its text; a text is kText and its length, both
// in code units. Filled anew for each record, the buffers keep their
// capacity.
//
// A member of the record made of smaller parts costs JavaScript several
// frozen objects. Those that hold no text (radical-stroke values, CIDs,
// readings when there are none) come again and again from character to
// character: the first time such a member goes as kKeptObject or
// kKeptArray, with the number KnownParts gave it after its kEnd, and every
// later time as kShared and that number.
class RecordTokens final : public varnok_tooling::JsonWriter {
  public:
    enum Token : std::int32_t {
        kObject = -1,
        kArray = -2,
        kNull = -3,
        kFalse = -4,
        kTrue = -5,
        kNumber = -6,
        kText = -7,
        kNewKey = -8,
        kEnd = -9,
        kKeptObject = -10,
        kKeptArray = -11,
        kShared = -12
    };

    std::vector<std::int32_t> tokens;
    std::u16string texts;

    void clear() {
        tokens.clear();
        texts.clear();
        open_.clear();
    }

    // Numbers parts afresh, so that each goes whole once more before it goes
    // as a number: for a record that did not reach JavaScript whole.
    void forgetParts() { known_.forget(); }

    void beginObject() override { begin(kObject); }
    void endObject() override { end(); }
    void beginArray() override { begin(kArray); }
    void endArray() override { end(); }

    void key(const char* name) override {
        const std::size_t told = keyIndex(name);
        if (told < keys_.size()) {
            tokens.push_back(static_cast<std::int32_t>(told));
            return;
        }
        keys_.push_back(name);
        tokens.push_back(kNewKey);
        appendText(name);
    }

    void null() override { tokens.push_back(kNull); }
    void boolean(bool b) override { tokens.push_back(b ? kTrue : kFalse); }
    void number(int n) override {
        tokens.push_back(kNumber);
        tokens.push_back(n);
    }
    void text(const std::string& utf8) override {
        tokens.push_back(kText);
        appendText(utf8);
    }

  private:
    // An object or array not yet ended: where its tokens and texts begin.
    struct Open {
        std::size_t token;
        std::size_t text;
        bool holdsParts;  // an object or array within it
    };

    void begin(Token token) {
        if (!open_.empty()) {
            open_.back().holdsParts = true;
        }
        open_.push_back({tokens.size(), texts.size(), false});
        tokens.push_back(token);
    }

    void end() {
        tokens.push_back(kEnd);
        const Open part = open_.back();
        open_.pop_back();
        if (open_.size() == 1 && part.holdsParts && texts.size() == part.text) {
            share(part);
        }
    }

    // Sends a member of the record as a number when it was sent before.
    void share(const Open& part) {
        bool found = false;
        const std::int32_t number =
            known_.numberOf(tokens.data() + part.token, tokens.size() - part.token, found);
        if (number < 0) {
            return;
        }
        if (found) {
            tokens.resize(part.token);
            tokens.push_back(kShared);
        } else {
            tokens[part.token] = tokens[part.token] == kObject ? kKeptObject : kKeptArray;
        }
        tokens.push_back(number);
    }

    // The index of a key told before, or keys_.size(). Keys come at fixed
    // addresses and, record after record, mostly in the order first told:
    // the key after the last one found is tried first. The same text at
    // another address is the same key too.
    std::size_t keyIndex(const char* name) {
        if (last_ + 1 < keys_.size() && keys_[last_ + 1] == name) {
            return ++last_;
        }
        const auto at = std::find(keys_.begin(), keys_.end(), name);
        if (at != keys_.end()) {
            return last_ = static_cast<std::size_t>(at - keys_.begin());
        }
        const auto same = std::find_if(keys_.begin(), keys_.end(), [name](const char* key) {
            return std::strcmp(key, name) == 0;
        });
        return last_ = static_cast<std::size_t>(same - keys_.begin());
    }

    void appendText(const std::string& utf8) {
        const std::size_t start = texts.size();
        // Texts of the JSON form are valid UTF-8.
        utf8::unchecked::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(texts));
        tokens.push_back(static_cast<std::int32_t>(texts.size() - start));
    }

    std::vector<const char*> keys_;  // in the order told
    std::size_t last_ = 0;           // the index of the last key found
    std::vector<Open> open_;
    KnownParts known_;
};

// The package's error for a failure of the tooling: a damaged or foreign
// database, or an argument it refuses. Chosen by the kind, not the text.
val errorFor(const varnok_tooling::ToolingError& e) {
    const bool argument = e.kind() == varnok_tooling::ErrorKind::kArgument;
    return newError(argument ? errorTypes().invalidArgument : errorTypes().database, e.what());
}

bool given(const val& value) {
    return !value.isUndefined() && !value.isNull();
}

std::string shown(const val& value) {
    return val::global("String")(value).as<std::string>();
}

// A whole number given for a field of find()'s query; the tooling checks
// its range. Values far beyond any range stay far beyond it as an int.
std::optional<int> wholeNumber(const val& query, const char* name) {
    const val member = query[name];
    if (!given(member)) {
        return std::nullopt;
    }
    if (!member.isNumber() || !val::global("Number").call<bool>("isInteger", member)) {
        throw varnok_tooling::ArgumentError(std::string(name) + ": " + shown(member) +
                                            " is not a whole number");
    }
    const double value = member.as<double>();
    return value > 1e9 ? 1000000000 : value < -1e9 ? -1000000000 : static_cast<int>(value);
}

std::optional<std::string> text(const val& query, const char* name) {
    const val member = query[name];
    if (!given(member)) {
        return std::nullopt;
    }
    if (!member.isString()) {
        throw varnok_tooling::ArgumentError(std::string(name) + ": " + shown(member) +
                                            " is not a string");
    }
    return member.as<std::string>();
}

varnok_tooling::FindQuery findQuery(const val& query) {
    varnok_tooling::FindQuery q;
    // A radical is its number, or its character in either form ("水", "⽔").
    const val radical = query["radical"];
    q.radical = radical.isString() ? varnok_tooling::parseRadical(radical.as<std::string>())
                                   : wholeNumber(query, "radical");
    q.strokes = wholeNumber(query, "strokes");
    if (auto source = text(query, "source")) {
        q.source = varnok_tooling::findSourceNamed(*source);
    }
    q.totalStrokes = wholeNumber(query, "totalStrokes");
    q.reading = text(query, "reading");
    q.exactReading = query["exactReading"].isTrue();
    if (auto list = text(query, "readingList")) {
        q.readingList = varnok_tooling::readingListNamed(*list);
    }
    q.cid = wholeNumber(query, "cid");
    return q;
}

// A database opened from bytes; the entry owns one per JavaScript Database.
class JsDatabase {
  public:
    // Opens the binary image held in bytes (a Uint8Array); undefined when
    // opened, or the error to throw. A damaged image leaves this empty.
    val load(const val& bytes, const std::string& name) {
        try {
            // Left uninitialised: the bytes are copied over it at once.
            const auto size = bytes["length"].as<std::size_t>();
            const std::unique_ptr<unsigned char[]> image(new unsigned char[size]);
            val(emscripten::typed_memory_view(size, image.get())).call<void>("set", bytes);
            db_ = std::make_unique<Database>(
                varnok_tooling::openDatabaseImage(image.get(), size, name));
            return val::undefined();
        } catch (const varnok_tooling::ToolingError& e) {
            return errorFor(e);
        } catch (const std::bad_alloc&) {
            return newError(errorTypes().database,
                            "the database " + name + " does not fit in memory");
        }
    }

    // Writes the record of cp as tokens (RecordTokens) and returns their
    // number: 0 when the database holds nothing for cp, -1 when memory ran
    // out. recordLayout() tells where they lie until the next call.
    int writeRecord(int cp) {
        record_.clear();
        try {
            varnok_tooling::lookUpCharacter(db_->mgr, static_cast<char32_t>(cp), data_);
            if (!data_.found) {
                return 0;
            }
            varnok_tooling::writeJson(data_, record_);
        } catch (const std::bad_alloc&) {
            forgetParts();
            return -1;
        }
        layout_ = {address(record_.tokens.data()), address(record_.texts.data())};
        return static_cast<int>(record_.tokens.size());
    }

    // For a record cut short, here or while JavaScript read it.
    void forgetParts() { record_.forgetParts(); }

    // The address of two 32-bit numbers that say where the last record
    // lies: its tokens and its texts. Fixed for the life of the database,
    // so that JavaScript asks once.
    std::uintptr_t recordLayout() const { return address(layout_.data()); }

    bool has(int cp) { return lookUp(cp).found; }

    int radical(int cp, int source, int n) {
        return source < 0 ? db_->mgr.radix(cp, n)
                          : db_->mgr.radix(cp, static_cast<norvane::varnokPropT>(source), n);
    }

    // The library's stroke(): residual strokes, signed as Unicode gives
    // them (for kRSZefra_Japan1_6 the strokes of the glyph's radical form);
    // undefined when there is none.
    val strokes(int cp, int source, int n) {
        const int stored = source < 0
                               ? db_->mgr.stroke(cp, n)
                               : db_->mgr.stroke(cp, static_cast<norvane::varnokPropT>(source), n);
        return stored < 0 ? val::undefined() : val(varnok_tooling::signedStrokes(stored));
    }

    int charForCid(int cid) { return db_->mgr.getUTF32ForCID(static_cast<unsigned int>(cid)); }

    // The code points that satisfy query (an object) as { codePoints,
    // whyNone }: an array of numbers and the tool's reason when it is empty
    // because the database holds no value of a field asked for ("" when it
    // has none to give); or the error to throw.
    val find(const val& query) {
        try {
            const varnok_tooling::FindResult found = varnok_tooling::find(*db_, findQuery(query));
            val result = val::object();
            result.set("codePoints", val::array(std::vector<double>(found.codePoints.begin(),
                                                                    found.codePoints.end())));
            result.set("whyNone", found.whyNone);
            return result;
        } catch (const varnok_tooling::ToolingError& e) {
            return errorFor(e);
        }
    }

    double size() const { return static_cast<double>(db_->counts.codePoints); }

    // The blocks, in the database's order, as {first, last} objects.
    val blocks() const {
        val list = val::array();
        for (const varnok_tooling::BlockInfo& block : db_->blocks) {
            val entry = val::object();
            entry.set("first", block.first);
            entry.set("last", block.last);
            list.call<void>("push", entry);
        }
        return list;
    }

    // The binary database as the writer makes it, in a new Uint8Array, or
    // the error to throw.
    val toBytes() {
        // The library writes files only: a temporary one of this database
        // alone, in emscripten's file system in memory, gone on return.
        std::vector<char> bytes;
        try {
            varnok_tooling::TempFile file(".bin");
            if (db_->mgr.write(file.mutablePath(), 1) == 0) {
                std::ifstream in(file.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        } catch (const varnok_tooling::ToolingError& e) {
            return errorFor(e);
        }
        if (bytes.empty()) {
            return newError(errorTypes().database, "cannot write the database " + db_->path);
        }
        val out = val::global("Uint8Array").new_(bytes.size());
        out.call<void>("set", val(emscripten::typed_memory_view(bytes.size(), bytes.data())));
        return out;
    }

  private:
    varnok_tooling::CharacterData lookUp(int cp) {
        return varnok_tooling::lookUpCharacter(db_->mgr, static_cast<char32_t>(cp));
    }

    template <typename T>
    static std::uint32_t address(const T* p) {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
    }

    std::unique_ptr<Database> db_;
    varnok_tooling::CharacterData data_;  // the last record looked up, reused for the next
    RecordTokens record_;
    std::array<std::uint32_t, 2> layout_{};
};

// The code point that a character or notation ("U+8FBB") names, or the
// error to throw.
val codePointOf(const std::string& text) {
    try {
        return val(static_cast<double>(varnok_tooling::codePointOf(text)));
    } catch (const varnok_tooling::ToolingError& e) {
        return errorFor(e);
    }
}

// The 214 radicals in their Kangxi forms, as {number, radical, ideograph}:
// { number: 162, radical: '⾡', ideograph: '辵' }.
val radicals() {
    val list = val::array();
    for (int number = 1; number <= varnok_tooling::kRadicalCount; ++number) {
        const varnok_tooling::RadicalForm form = varnok_tooling::radicalForms(number).front();
        val entry = val::object();
        entry.set("number", number);
        entry.set("radical", val(varnok_tooling::printableForm(form.radical)));
        entry.set("ideograph", val(varnok_tooling::printableForm(form.ideograph)));
        list.call<void>("push", entry);
    }
    return list;
}

// The radical-stroke sources by name, in the library's numbering.
val sourceNames() {
    val names = val::array();
    for (int source = 0; source < varnok_tooling::kRadicalSources; ++source) {
        names.call<void>("push", val(varnok_tooling::radicalSourceName(source)));
    }
    return names;
}

// The error for a source name that sourceNames() lacks.
val unknownSource(const std::string& name) {
    try {
        varnok_tooling::radicalSourceNamed(name);
        return val::undefined();
    } catch (const varnok_tooling::ToolingError& e) {
        return errorFor(e);
    }
}

std::string version() {
    return VARNOK_JS_VERSION;
}

}  // namespace

EMSCRIPTEN_BINDINGS(varnok) {
    emscripten::function("registerErrors", &registerErrors);
    emscripten::function("version", &version);
    emscripten::function("codePointOf", &codePointOf);
    emscripten::function("sourceNames", &sourceNames);
    emscripten::function("radicals", &radicals);
    emscripten::function("unknownSource", &unknownSource);
    emscripten::class_<JsDatabase>("NativeDatabase")
        .constructor<>()
        .function("load", &JsDatabase::load)
        .function("writeRecord", &JsDatabase::writeRecord)
        .function("recordLayout", &JsDatabase::recordLayout)
        .function("forgetParts", &JsDatabase::forgetParts)
        .function("has", &JsDatabase::has)
        .function("radical", &JsDatabase::radical)
        .function("strokes", &JsDatabase::strokes)
        .function("charForCid", &JsDatabase::charForCid)
        .function("find", &JsDatabase::find)
        .function("size", &JsDatabase::size)
        .function("blocks", &JsDatabase::blocks)
        .function("toBytes", &JsDatabase::toBytes);
}
