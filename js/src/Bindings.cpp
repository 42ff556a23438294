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
#include <unordered_map>
#include <vector>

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

// A JavaScript string for each JSON key, made once: the record's keys are
// few and repeat in every record.
const val& keyValue(const std::string& key) {
    static std::unordered_map<std::string, val> keys;
    auto it = keys.find(key);
    if (it == keys.end()) {
        it = keys.emplace(key, val(key)).first;
    }
    return it->second;
}

// The tooling's JSON form of a record, as plain frozen JavaScript values:
// one form, with the tool's keys, whatever the language.
val toValue(const nlohmann::ordered_json& json) {
    static const val freeze = val::global("Object")["freeze"];
    switch (json.type()) {
        case nlohmann::ordered_json::value_t::object: {
            val object = val::object();
            for (auto it = json.begin(); it != json.end(); ++it) {
                object.set(keyValue(it.key()), toValue(it.value()));
            }
            return freeze(object);
        }
        case nlohmann::ordered_json::value_t::array: {
            val array = val::array();
            for (const auto& element : json) {
                array.call<void>("push", toValue(element));
            }
            return freeze(array);
        }
        case nlohmann::ordered_json::value_t::string:
            return val(json.get_ref<const std::string&>());
        case nlohmann::ordered_json::value_t::boolean:
            return val(json.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
            return val(json.get<double>());
        default:
            return val::null();
    }
}

std::string memberString(const val& object, const char* name) {
    const val member = object[name];
    return member.isString() ? member.as<std::string>() : std::string();
}

// A whole number given for a field of find()'s query, or an argument error.
std::optional<int> wholeNumber(const val& query, const char* name, int low, int high) {
    const val member = query[name];
    if (member.isUndefined() || member.isNull()) {
        return std::nullopt;
    }
    const bool whole = member.isNumber() && val::global("Number").call<bool>("isInteger", member);
    const double value = whole ? member.as<double>() : 0;
    if (!whole || value < low || value > high) {
        throw std::invalid_argument(std::string(name) + ": " +
                                    val::global("String")(member).as<std::string>() +
                                    " not in range [" + std::to_string(low) + " - " +
                                    std::to_string(high) + "]");
    }
    return static_cast<int>(value);
}

std::optional<int> propertyName(const val& query, const char* name, int first, int last) {
    const val member = query[name];
    if (member.isUndefined() || member.isNull()) {
        return std::nullopt;
    }
    const std::string given = memberString(query, name);
    for (int property = first; property <= last; ++property) {
        if (given == varnok_tooling::kPropertyNames[static_cast<std::size_t>(property)]) {
            return property;
        }
    }
    std::string names;
    for (int property = first; property <= last; ++property) {
        names += std::string(names.empty() ? "" : ", ") +
                 varnok_tooling::kPropertyNames[static_cast<std::size_t>(property)];
    }
    throw std::invalid_argument(std::string(name) + ": " +
                                val::global("String")(member).as<std::string>() +
                                " not in {" + names + "}");
}

varnok_tooling::FindQuery findQuery(const val& query) {
    varnok_tooling::FindQuery q;
    q.radical = wholeNumber(query, "radical", 1, 255);
    q.strokes = wholeNumber(query, "strokes", -128, 255);
    const val source = query["source"];
    if (source.isString() && source.as<std::string>() == "any") {
        q.source = varnok_tooling::FindQuery::kAnySource;
    } else if (auto s = propertyName(query, "source", norvane::kRSUnicode,
                                     norvane::kRSZefra_Japan1_6)) {
        q.source = *s;
    }
    q.totalStrokes = wholeNumber(query, "totalStrokes", 1, 255);
    q.cid = wholeNumber(query, "cid", 0, 65535);
    const val reading = query["reading"];
    if (!reading.isUndefined() && !reading.isNull()) {
        if (!reading.isString() || reading.as<std::string>().empty()) {
            throw std::invalid_argument("reading: a reading is a non-empty string");
        }
        q.reading = reading.as<std::string>();
    }
    if (auto list = propertyName(query, "readingList", norvane::kHanyuPinlu, norvane::kMandarin)) {
        q.readingList = *list - norvane::kHanyuPinlu;
    }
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
            return newError(errorTypes().database, e.what());
        } catch (const std::bad_alloc&) {
            return newError(errorTypes().database, "the database " + name + " does not fit in memory");
        }
    }

    // The record of cp as the tool's JSON object, frozen; undefined when the
    // database holds nothing for cp.
    val record(int cp) {
        const varnok_tooling::CharacterData data = lookUp(cp);
        return data.found ? toValue(varnok_tooling::toJson(data)) : val::undefined();
    }

    bool has(int cp) { return lookUp(cp).found; }

    int radical(int cp, int source, int n) {
        return source < 0 ? db_->mgr.radix(cp, n)
                          : db_->mgr.radix(cp, static_cast<norvane::varnokPropT>(source), n);
    }

    int strokes(int cp, int source, int n) {
        return source < 0 ? db_->mgr.stroke(cp, n)
                          : db_->mgr.stroke(cp, static_cast<norvane::varnokPropT>(source), n);
    }

    int charForCid(int cid) { return db_->mgr.getUTF32ForCID(static_cast<unsigned int>(cid)); }

    // The code points that satisfy query (an object), as an array of
    // numbers, or the error to throw.
    val find(const val& query) {
        try {
            const std::vector<char32_t> found = varnok_tooling::find(*db_, findQuery(query));
            return val::array(std::vector<double>(found.begin(), found.end()));
        } catch (const std::invalid_argument& e) {
            return newError(errorTypes().invalidArgument, e.what());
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

// The code point that notation names ("U+8FBB"), or the error to throw.
val codePointOf(const std::string& text) {
    return newError(errorTypes().invalidArgument, "malformed code point '" + text + "'");
}

std::string version() { return VARNOK_JS_VERSION; }

}  // namespace

EMSCRIPTEN_BINDINGS(varnok) {
    emscripten::function("registerErrors", &registerErrors);
    emscripten::function("version", &version);
    emscripten::function("codePointOf", &codePointOf);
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
