// The Database object that Python sees: an opened database of the tool's
// library, the code points it iterates over, and the source preference it
// was given.
#ifndef VARNOK_PYTHON_DATABASE_H
#define VARNOK_PYTHON_DATABASE_H

#include <pybind11/pybind11.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Record.h"
#include "VarnokTooling.h"

namespace varnok_python {

namespace py = pybind11;

using varnok_tooling::CharacterData;
using varnok_tooling::FindQuery;

class Database {
  public:
    explicit Database(varnok_tooling::Database opened) : db_(std::move(opened)) {}
    Database(Database&&) = default;
    Database& operator=(Database&&) = delete;
    // Tells the fast calls that remember it (FastCalls.h).
    ~Database();

    // Database(path): the bundled database when path is None.
    static Database open(const py::object& path);
    static Database fromBytes(const py::buffer& data);

    py::object item(py::handle key) {
        CharacterData data = varnok_tooling::lookUpCharacter(db_.mgr, requireCodePoint(key));
        if (!data.found) {
            PyErr_SetObject(PyExc_KeyError, key.ptr());
            throw py::error_already_set();
        }
        return newRecord(std::move(data));
    }
    py::object get(py::handle key, py::object fallback) {
        CharacterData data = varnok_tooling::lookUpCharacter(db_.mgr, requireCodePoint(key));
        return data.found ? newRecord(std::move(data)) : fallback;
    }
    bool contains(py::handle key) {
        // As with a dict, asking for what can be no key is simply false.
        if (!PyLong_Check(key.ptr()) && !PyUnicode_Check(key.ptr())) {
            return false;
        }
        const std::optional<char32_t> cp = codePointOf(key);
        return cp && varnok_tooling::lookUpCharacter(db_.mgr, *cp).found;
    }
    std::size_t size() { return codePoints().size(); }
    const std::vector<int>& codePoints();
    py::object recordAt(std::size_t index) {
        return newRecord(
            varnok_tooling::lookUpCharacter(db_.mgr, static_cast<char32_t>(codePoints()[index])));
    }

    // radical() (wantRadical) or strokes().
    py::object perCharacter(py::handle key, py::handle source, int n, bool wantRadical);
    void setSourcePreference(const py::sequence& sources);
    py::tuple sourcePreference() const;
    py::object charForCid(long cid);
    py::list readings(py::handle key, py::handle list);
    py::list blocks();
    // A varnok.FindResult: the code points, and why there are none when the
    // tooling says why.
    py::object find(const FindQuery& query);
    void save(const py::object& path, bool listing);
    py::str name() const {
        return py::reinterpret_steal<py::str>(PyUnicode_DecodeFSDefaultAndSize(
            db_.path.data(), static_cast<Py_ssize_t>(db_.path.size())));
    }

    // The database as the tooling's functions take it.
    varnok_tooling::Database& opened() { return db_; }

  private:
    varnok_tooling::Database db_;
    std::optional<std::vector<int>> codePoints_;
    std::array<int, 6> preference_ = {norvane::kRSZefra_Japan1_6, norvane::kRSJapanese,
                                      norvane::kRSKorean,         norvane::kRSKanWa,
                                      norvane::kRSKangXi,         norvane::kRSUnicode};
};

// The records of a database, one at a time, in the order of iteration.
class RecordIterator {
  public:
    explicit RecordIterator(Database& db) : db_(db) {}
    py::object next() {
        if (index_ >= db_.size()) {
            throw py::stop_iteration();
        }
        return db_.recordAt(index_++);
    }

  private:
    Database& db_;
    std::size_t index_ = 0;
};

// find()'s keywords, read the way the tool reads its flags.
FindQuery findQueryOf(const py::object& radical, const py::object& strokes,
                      const py::object& source, const py::object& totalStrokes,
                      const py::object& reading, bool exactReading, const py::object& readingList,
                      const py::object& cid);

}  // namespace varnok_python

#endif  // VARNOK_PYTHON_DATABASE_H
