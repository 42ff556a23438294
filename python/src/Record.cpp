// Record's attributes are the tool's JSON fields under Python's names
// (total_strokes for totalStrokes), with Python values: an int code point and
// named tuples. to_dict() gives the tool's JSON object itself, keys and all,
// so that the JSON stays one format.
#include "Record.h"

#include <pybind11/stl.h>

#include "Arguments.h"

namespace py = pybind11;

namespace varnok_python {

using varnok_tooling::CharacterData;

namespace {

// The named tuple types, made once at import. They live as long as the
// process: the module is never unloaded, and a static py::object would be
// released after the interpreter is gone.
struct TupleTypes {
    py::object radicalStroke;
    py::object cidGlyph;
    py::object hanYuPosition;
    py::object block;
};
TupleTypes* tupleTypes = nullptr;

py::object makeTupleType(py::module_& module, const char* name,
                         std::initializer_list<const char*> fields, const char* doc) {
    py::list names;
    for (const char* field : fields) {
        names.append(field);
    }
    py::object type = py::module_::import("collections").attr("namedtuple")(name, names);
    type.attr("__module__") = "varnok";
    type.attr("__doc__") = doc;
    module.attr(name) = type;
    return type;
}

py::dict radicalStrokes(const CharacterData& data) {
    py::dict bySource;
    for (std::size_t source = 0; source < data.radicalStrokes.size(); ++source) {
        py::list values;
        for (const auto& rs : data.radicalStrokes[source]) {
            values.append(tupleTypes->radicalStroke(rs.radical, rs.residualStrokes));
        }
        bySource[varnok_tooling::radicalSourceName(static_cast<int>(source))] = values;
    }
    return bySource;
}

py::object orNone(int value) {
    return value < 0 ? py::object(py::none()) : py::object(py::int_(value));
}

py::list cids(const CharacterData& data) {
    py::list glyphs;
    for (const auto& g : data.cids) {
        // The residual strokes may be negative; the glyph's sum is -1 only
        // where the library has no values for the glyph.
        const bool known = g.glyphStrokes >= 0;
        glyphs.append(tupleTypes->cidGlyph(
            g.cid, orNone(g.radical), orNone(g.radicalFormStrokes),
            known ? py::object(py::int_(g.residualStrokes)) : py::object(py::none()),
            orNone(g.glyphStrokes)));
    }
    return glyphs;
}

py::dict readings(const CharacterData& data) {
    py::dict lists;
    for (int list = 0; list < 4; ++list) {
        py::list values;
        for (const std::string& reading : data.readings[list]) {
            values.append(textOf(reading));
        }
        lists[varnok_tooling::readingListName(list)] = values;
    }
    return lists;
}

py::object hanYu(const CharacterData& data) {
    if (!data.hanYu) {
        return py::none();
    }
    const CharacterData::HanYu& at = *data.hanYu;
    return tupleTypes->hanYuPosition(at.volume, at.page, at.position, at.isVirtual);
}

std::string characterOf(const CharacterData& data) {
    py::object text =
        py::reinterpret_steal<py::object>(PyUnicode_FromOrdinal(static_cast<int>(data.codePoint)));
    return text.cast<std::string>();
}

// The JSON form is the record's value: two records are equal when the tool
// would print the same object for them.
nlohmann::ordered_json valueOf(const Record& record) {
    return varnok_tooling::toJson(record.data);
}

py::object recordEquals(const Record& record, py::handle other) {
    if (!py::isinstance<Record>(other)) {
        return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    }
    return py::bool_(valueOf(record) == valueOf(other.cast<const Record&>()));
}

std::size_t recordHash(const Record& record) {
    return std::hash<std::string>{}(valueOf(record).dump());
}

std::string recordRepr(const Record& record) {
    const CharacterData& data = record.data;
    std::string text = "<varnok.Record " + varnok_tooling::formatCodePoint(data.codePoint) + " " +
                       py::repr(py::str(characterOf(data))).cast<std::string>();
    if (data.totalStrokes) {
        text += " total_strokes=" + std::to_string(*data.totalStrokes);
    }
    return text + ">";
}

}  // namespace

py::str textOf(const std::string& reading) {
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeUTF8(reading.data(), static_cast<Py_ssize_t>(reading.size()), "replace"));
}

py::object toPython(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::object: {
            py::dict out;
            for (const auto& item : value.items()) {
                out[py::str(item.key())] = toPython(item.value());
            }
            return out;
        }
        case nlohmann::ordered_json::value_t::array: {
            py::list out;
            for (const auto& item : value) {
                out.append(toPython(item));
            }
            return out;
        }
        case nlohmann::ordered_json::value_t::string:
            return py::str(value.get<std::string>());
        case nlohmann::ordered_json::value_t::boolean:
            return py::bool_(value.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
            return py::int_(value.get<std::int64_t>());
        case nlohmann::ordered_json::value_t::number_unsigned:
            return py::int_(value.get<std::uint64_t>());
        case nlohmann::ordered_json::value_t::number_float:
            return py::float_(value.get<double>());
        default:
            return py::none();
    }
}

py::object blockTuple(int first, int last) {
    return tupleTypes->block(first, last);
}

void bindRecord(py::module_& module) {
    tupleTypes = new TupleTypes{
        makeTupleType(module, "RadicalStroke", {"radical", "residual_strokes"},
                      "A radical and the strokes beyond it under one radical-stroke source."),
        makeTupleType(
            module, "CidGlyph",
            {"cid", "radical", "radical_form_strokes", "residual_strokes", "glyph_strokes"},
            "A Japan1-6 glyph of the character: its CID, radical, the strokes of the "
            "radical's form, the residual strokes and their sum."),
        makeTupleType(module, "HanYuPosition", {"volume", "page", "position", "virtual"},
                      "The character's place in the HanYu dictionary."),
        makeTupleType(module, "Block", {"first", "last"},
                      "A block of the database: its first and last code point, inclusive.")};

    py::class_<Record> record(module, "Record", py::module_local(),
                              "What the database holds for one character; read-only.\n\n"
                              "The attributes are the fields of varnok-cli's JSON output under "
                              "Python's names, with Python values; to_dict() gives that JSON "
                              "object itself. Records compare equal, and hash alike, when they "
                              "hold the same values.");
    refuseBareInstances(record, "records come from a Database: db[key], db.get(key)");
    record
        .def_property_readonly(
            "code_point", [](const Record& r) { return static_cast<int>(r.data.codePoint); },
            "The code point, an int.")
        .def_property_readonly(
            "character", [](const Record& r) { return characterOf(r.data); },
            "The character, a str of length 1.")
        .def_property_readonly(
            "radical_strokes", [](const Record& r) { return radicalStrokes(r.data); },
            "Radical-stroke values per source, kRSUnicode to kRSJapanese: a dict of lists of "
            "RadicalStroke (a second kRSUnicode value follows the first).")
        .def_property_readonly(
            "total_strokes",
            [](const Record& r) {
                return r.data.totalStrokes ? py::object(py::int_(*r.data.totalStrokes))
                                           : py::object(py::none());
            },
            "The kTotalStrokes value, or None.")
        .def_property_readonly(
            "cids", [](const Record& r) { return cids(r.data); },
            "The Japan1-6 glyphs (kRSZefra_Japan1_6): a list of CidGlyph.")
        .def_property_readonly(
            "readings", [](const Record& r) { return readings(r.data); },
            "The four reading lists, kHanyuPinlu to kMandarin: a dict of lists of str.")
        .def_property_readonly(
            "han_yu", [](const Record& r) { return hanYu(r.data); }, "The HanYuPosition, or None.")
        .def(
            "to_dict", [](const Record& r) { return toPython(varnok_tooling::toJson(r.data)); },
            "The character as varnok-cli query --json gives it, as a dict.")
        .def("__eq__", &recordEquals, py::is_operator())
        .def("__hash__", &recordHash)
        .def("__repr__", &recordRepr);
    record.attr("__module__") = "varnok";
}

}  // namespace varnok_python
