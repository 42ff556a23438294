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

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <utf8.h>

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

// The keys of the tool's JSON form of a record, read once from the form of a
// record that holds every property, so that the objects built here carry
// exactly the tool's keys. Building the objects directly, rather than
// converting the JSON form, keeps a lookup within microseconds.
struct RecordKeys {
    // codepoint, character, found, radicalStrokes, totalStrokes, cids, readings, hanYu
    std::vector<val> top;
    std::vector<val> sources;         // the radicalStrokes members
    std::vector<val> radicalStrokes;  // radical, residualStrokes
    std::vector<val> cid;    // cid, radical, radicalFormStrokes, residualStrokes, glyphStrokes
    std::vector<val> lists;  // the readings members
    std::vector<val> hanYu;  // volume, page, position, virtual
};

std::vector<val> keysOf(const nlohmann::ordered_json& object) {
    std::vector<val> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(val(it.key()));
    }
    return keys;
}

const RecordKeys& recordKeys() {
    static const RecordKeys keys = [] {
        varnok_tooling::CharacterData full;
        full.codePoint = 0x4E00;
        full.found = true;
        for (auto& values : full.radicalStrokes) {
            values.push_back({1, 0});
        }
        full.totalStrokes = 1;
        full.cids.push_back({1200, 1, 1, 0, 1});
        for (auto& readings : full.readings) {
            readings.push_back("a");
        }
        full.hanYu = varnok_tooling::CharacterData::HanYu{1, 1, 1, 0};
        const nlohmann::ordered_json json = varnok_tooling::toJson(full);
        RecordKeys k;
        k.top = keysOf(json);
        const auto& sources = json.at("radicalStrokes");
        k.sources = keysOf(sources);
        k.radicalStrokes = keysOf(sources.front().front());
        k.cid = keysOf(json.at("cids").front());
        k.lists = keysOf(json.at("readings"));
        k.hanYu = keysOf(json.at("hanYu"));
        return k;
    }();
    return keys;
}

std::string utf8Of(char32_t cp) {
    std::string text;
    utf8::append(static_cast<std::uint32_t>(cp), std::back_inserter(text));
    return text;
}

val numberOrNull(int value) {
    return value < 0 ? val::null() : val(value);
}

val textOf(const std::string& bytes) {
    // Readings are the file's bytes; a JavaScript string needs UTF-8.
    return val(utf8::is_valid(bytes.begin(), bytes.end()) ? bytes : utf8::replace_invalid(bytes));
}

val radicalStrokesValue(const varnok_tooling::CharacterData& data, const RecordKeys& k) {
    val sources = val::object();
    for (std::size_t s = 0; s < data.radicalStrokes.size(); ++s) {
        val values = val::array();
        for (const varnok_tooling::RadicalStrokes& rs : data.radicalStrokes[s]) {
            val entry = val::object();
            entry.set(k.radicalStrokes[0], rs.radical);
            entry.set(k.radicalStrokes[1], rs.residualStrokes);
            values.call<void>("push", entry);
        }
        sources.set(k.sources[s], values);
    }
    return sources;
}

val cidsValue(const varnok_tooling::CharacterData& data, const RecordKeys& k) {
    val cids = val::array();
    for (const varnok_tooling::CidGlyph& glyph : data.cids) {
        val entry = val::object();
        entry.set(k.cid[0], glyph.cid);
        entry.set(k.cid[1], numberOrNull(glyph.radical));
        entry.set(k.cid[2], numberOrNull(glyph.radicalFormStrokes));
        entry.set(k.cid[3], numberOrNull(glyph.residualStrokes));
        entry.set(k.cid[4], numberOrNull(glyph.glyphStrokes));
        cids.call<void>("push", entry);
    }
    return cids;
}

val readingsValue(const varnok_tooling::CharacterData& data, const RecordKeys& k) {
    val lists = val::object();
    for (std::size_t list = 0; list < data.readings.size(); ++list) {
        val values = val::array();
        for (const std::string& reading : data.readings[list]) {
            values.call<void>("push", textOf(reading));
        }
        lists.set(k.lists[list], values);
    }
    return lists;
}

val hanYuValue(const varnok_tooling::CharacterData& data, const RecordKeys& k) {
    if (!data.hanYu) {
        return val::null();
    }
    val position = val::object();
    position.set(k.hanYu[0], data.hanYu->volume);
    position.set(k.hanYu[1], data.hanYu->page);
    position.set(k.hanYu[2], data.hanYu->position);
    position.set(k.hanYu[3], data.hanYu->isVirtual);
    return position;
}

// The record of a character with data, as the tool's JSON form has it (the
// entry freezes it: Object.freeze is far cheaper called from JavaScript
// than through embind). Only code points of the database's blocks
// have data, and those are all Unicode scalar values.
val recordValue(const varnok_tooling::CharacterData& data) {
    const RecordKeys& k = recordKeys();
    val record = val::object();
    record.set(k.top[0], val(varnok_tooling::formatCodePoint(data.codePoint)));
    record.set(k.top[1], val(utf8Of(data.codePoint)));
    record.set(k.top[2], data.found);
    record.set(k.top[3], radicalStrokesValue(data, k));
    record.set(k.top[4], data.totalStrokes ? val(*data.totalStrokes) : val::null());
    record.set(k.top[5], cidsValue(data, k));
    record.set(k.top[6], readingsValue(data, k));
    record.set(k.top[7], hanYuValue(data, k));
    return record;
}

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
            std::vector<unsigned char> image(bytes["length"].as<std::size_t>());
            val(emscripten::typed_memory_view(image.size(), image.data())).call<void>("set", bytes);
            db_ = std::make_unique<Database>(
                varnok_tooling::openDatabaseImage(image.data(), image.size(), name));
            return val::undefined();
        } catch (const varnok_tooling::ToolingError& e) {
            return errorFor(e);
        } catch (const std::bad_alloc&) {
            return newError(errorTypes().database,
                            "the database " + name + " does not fit in memory");
        }
    }

    // The record of cp as the tool's JSON object, frozen; undefined when the
    // database holds nothing for cp.
    val record(int cp) {
        const varnok_tooling::CharacterData data = lookUp(cp);
        return data.found ? recordValue(data) : val::undefined();
    }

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

    // The code points that satisfy query (an object), as an array of
    // numbers, or the error to throw.
    val find(const val& query) {
        try {
            const std::vector<char32_t> found =
                varnok_tooling::find(*db_, findQuery(query)).codePoints;
            return val::array(std::vector<double>(found.begin(), found.end()));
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
        // The library writes files only; here the file lies in memory.
        const std::string path = "/tmp/varnok-to-bytes.bin";
        std::vector<char> bytes;
        if (db_->mgr.write(const_cast<char*>(path.c_str()), 1) == 0) {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::remove(path.c_str());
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

    std::unique_ptr<Database> db_;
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
        entry.set("radical", val(utf8Of(form.radical)));
        entry.set("ideograph", val(utf8Of(form.ideograph)));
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
        .function("record", &JsDatabase::record)
        .function("has", &JsDatabase::has)
        .function("radical", &JsDatabase::radical)
        .function("strokes", &JsDatabase::strokes)
        .function("charForCid", &JsDatabase::charForCid)
        .function("find", &JsDatabase::find)
        .function("size", &JsDatabase::size)
        .function("blocks", &JsDatabase::blocks)
        .function("toBytes", &JsDatabase::toBytes);
}
