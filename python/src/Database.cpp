// Database's methods: the per-character queries over the library's public
// interface; opening, checking, the reverse lookup and the safe save are the
// tool's own, from varnok_tooling.
#include "Database.h"

#include <climits>

#include "FastCalls.h"
#include "Radicals.h"

namespace varnok_python {

using norvane::varnokPropT;

namespace {

// A path as the file system spells it: str and os.PathLike go through
// os.fsencode, as open() would do.
std::string fileSystemPath(const py::object& path) {
    return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

}  // namespace

Database::~Database() {
    forgetDatabase(this);
}

Database Database::open(const py::object& path) {
    const py::object chosen =
        path.is_none() ? py::module_::import("varnok").attr("DEFAULT_DATABASE") : path;
    return Database(varnok_tooling::openDatabase(fileSystemPath(chosen)));
}

Database Database::fromBytes(const py::buffer& data) {
    const py::buffer_info info = data.request();
    return Database(varnok_tooling::openDatabaseImage(
        info.ptr, static_cast<std::size_t>(info.size * info.itemsize), "<bytes>"));
}

// The code points with data, ascending within each block, found once.
const std::vector<int>& Database::codePoints() {
    if (!codePoints_) {
        std::vector<int> found;
        for (const varnok_tooling::BlockInfo& block : db_.blocks) {
            for (long cp = block.first; cp <= block.last; ++cp) {
                if (varnok_tooling::lookUpCharacter(db_.mgr, static_cast<char32_t>(cp)).found) {
                    found.push_back(static_cast<int>(cp));
                }
            }
        }
        codePoints_ = std::move(found);
    }
    return *codePoints_;
}

py::object Database::perCharacter(py::handle key, py::handle source, int n, bool wantRadical) {
    const int cp = static_cast<int>(requireCodePoint(key));
    int value = 0;
    if (source.is_none()) {
        value = wantRadical ? db_.mgr.radix(cp, n) : db_.mgr.stroke(cp, n);
    } else {
        const auto s = static_cast<varnokPropT>(sourceOf(source, false));
        value = wantRadical ? db_.mgr.radix(cp, s, n) : db_.mgr.stroke(cp, s, n);
    }
    if (value < 0) {
        return py::none();
    }
    // The library answers a residual's stored byte; Unicode's value is signed.
    return py::int_(wantRadical ? value : varnok_tooling::signedStrokes(value));
}

void Database::setSourcePreference(const py::sequence& sources) {
    if (py::isinstance<py::str>(sources) || py::len(sources) > 6) {
        throw py::value_error("a source preference is a sequence of at most six sources");
    }
    std::array<int, 6> slots;
    slots.fill(-1);
    for (std::size_t i = 0; i < py::len(sources); ++i) {
        const py::object source = sources[i];
        slots[i] = source.is_none() ? -1 : sourceOf(source, false);
    }
    std::array<varnokPropT, 6> prefs;
    for (std::size_t i = 0; i < 6; ++i) {
        prefs[i] = static_cast<varnokPropT>(slots[i]);
    }
    db_.mgr.setRadixStrokeSourcePref(prefs.data());
    preference_ = slots;
}

py::tuple Database::sourcePreference() const {
    py::list names;
    for (int slot : preference_) {
        names.append(slot < 0 ? py::object(py::none())
                              : py::object(py::str(varnok_tooling::radicalSourceName(slot))));
    }
    return py::tuple(names);
}

py::object Database::charForCid(long cid) {
    if (cid < 0 || cid > 0xFFFF) {
        throw py::value_error("a CID lies in 0 to 65535, not " + std::to_string(cid));
    }
    const int cp = db_.mgr.getUTF32ForCID(static_cast<unsigned>(cid));
    if (cp < 0 || cp > 0x10FFFF) {
        return py::none();
    }
    return py::reinterpret_steal<py::object>(PyUnicode_FromOrdinal(cp));
}

py::list Database::readings(py::handle key, py::handle list) {
    const int cp = static_cast<int>(requireCodePoint(key));
    const auto prop = static_cast<varnokPropT>(norvane::kHanyuPinlu + readingListOf(list));
    std::vector<std::string> values;
    db_.mgr.getPronounceData(values, cp, prop);
    py::list out;
    for (const std::string& value : values) {
        out.append(textOf(value));
    }
    return out;
}

py::list Database::blocks() {
    py::list out;
    for (const varnok_tooling::BlockInfo& block : db_.blocks) {
        out.append(blockTuple(block.first, block.last));
    }
    return out;
}

py::object Database::find(const FindQuery& query) {
    const varnok_tooling::FindResult found = varnok_tooling::find(db_, query);
    py::list codePoints;
    for (char32_t cp : found.codePoints) {
        codePoints.append(static_cast<int>(cp));
    }
    // The class is the package's own (varnok/__init__.py), a list to every
    // caller that takes the answer as one.
    py::object result = py::module_::import("varnok").attr("FindResult")(codePoints);
    if (!found.whyNone.empty()) {
        result.attr("why_none") = textOf(found.whyNone);
    }
    return result;
}

void Database::save(const py::object& path, bool listing) {
    varnok_tooling::writeDatabaseFile(db_.mgr, fileSystemPath(path), !listing);
}

namespace {

// A whole-number keyword of find(); TypeError for any other type. A number
// beyond int becomes the closest int, which the tooling's check refuses as
// out of range just the same.
int intArgument(const py::object& value, const char* name) {
    if (!PyLong_Check(value.ptr())) {
        throw py::type_error(std::string("find: ") + name + " is an int");
    }
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(value.ptr(), &overflow);
    return overflow > 0 || number > INT_MAX   ? INT_MAX
           : overflow < 0 || number < INT_MIN ? INT_MIN
                                              : static_cast<int>(number);
}

}  // namespace

FindQuery findQueryOf(const py::object& radical, const py::object& strokes,
                      const py::object& source, const py::object& totalStrokes,
                      const py::object& reading, bool exactReading, const py::object& readingList,
                      const py::object& cid) {
    FindQuery query;
    if (py::isinstance<py::str>(radical)) {
        query.radical = varnok_tooling::parseRadical(radical.cast<std::string>());
    } else if (!radical.is_none()) {
        query.radical = intArgument(radical, "radical");
    }
    if (!strokes.is_none()) {
        query.strokes = intArgument(strokes, "strokes");
    }
    if (!source.is_none()) {
        query.source = sourceOf(source, true);  // -1 is FindQuery::kAnySource
    }
    if (!totalStrokes.is_none()) {
        query.totalStrokes = intArgument(totalStrokes, "total_strokes");
    }
    if (!reading.is_none()) {
        if (!py::isinstance<py::str>(reading)) {
            throw py::type_error("find: reading is a str");
        }
        query.reading = reading.cast<std::string>();
        query.exactReading = exactReading;
    }
    if (!readingList.is_none()) {
        query.readingList = readingListOf(readingList);
    }
    if (!cid.is_none()) {
        query.cid = intArgument(cid, "cid");
    }
    // The tooling checks the query as the tool's find does: at least one
    // condition, each within Unicode's range.
    varnok_tooling::checkFindQuery(query);
    return query;
}

}  // namespace varnok_python
