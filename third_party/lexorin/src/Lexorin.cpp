// The stand-in's classes, its call log and its test switches.
#include "lexorin/Lexorin.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ClamMigration.h"

namespace norvane {

namespace {

using norvane_standin::Utf16UnitsToUtf8;

struct LanguageName {
    const char* code;
    const char* name;
};

// Codes match exactly and are case-sensitive; en_us is not found. The lookup is a linear scan.
const LanguageName kLanguageNames[] = {
    {"ar_AE", "Arabic (United Arab Emirates)"},
    {"bg_BG", "Bulgarian (Bulgaria)"},
    {"ca_ES", "Catalan (Spain)"},
    {"cs_CZ", "Czech (Czech Republic)"},
    {"da_DK", "Danish (Denmark)"},
    {"de_CH", "German (Switzerland)"},
    {"de_DE", "German (Germany)"},
    {"el_GR", "Greek (Greece)"},
    {"en_CA", "English (Canada)"},
    {"en_GB", "English (United Kingdom)"},
    {"en_US", "English (United States)"},
    {"es_ES", "Spanish (Spain)"},
    {"et_EE", "Estonian (Estonia)"},
    {"fi_FI", "Finnish (Finland)"},
    {"fr_CA", "French (Canada)"},
    {"fr_FR", "French (France)"},
    {"he_IL", "Hebrew (Israel)"},
    {"hr_HR", "Croatian (Croatia)"},
    {"hu_HU", "Hungarian (Hungary)"},
    {"it_IT", "Italian (Italy)"},
    {"lt_LT", "Lithuanian (Lithuania)"},
    {"lv_LV", "Latvian (Latvia)"},
    {"nb_NO", "Norwegian Bokmal (Norway)"},
    {"nl_NL", "Dutch (Netherlands)"},
    {"nn_NO", "Norwegian Nynorsk (Norway)"},
    {"pl_PL", "Polish (Poland)"},
    {"pt_BR", "Portuguese (Brazil)"},
    {"pt_PT", "Portuguese (Portugal)"},
    {"ro_RO", "Romanian (Romania)"},
    {"ru_RU", "Russian (Russia)"},
    {"sk_SK", "Slovak (Slovakia)"},
    {"sl_SI", "Slovenian (Slovenia)"},
    {"sv_SE", "Swedish (Sweden)"},
    {"tr_TR", "Turkish (Turkey)"},
};

// Returns nullptr for any code that is not in the table; IsKnownLanguage is built on this.
const char* FindLanguageName(const std::string& code) {
    for (const LanguageName& entry : kLanguageNames) {
        if (code == entry.code) {
            return entry.name;
        }
    }
    return nullptr;
}

// An empty variable counts as unset, so setting a switch to an empty value turns it off.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

// Appends one line to the call log named by LEXORIN_STANDIN_LOG, if any.
void LogCall(const std::string& line) {
    // The log is opened in append mode for each call and closed again. If it cannot be opened, the
    // call goes on unlogged, so logging never changes a result.
    const char* path = Env("LEXORIN_STANDIN_LOG");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* log = std::fopen(path, "ab")) {
        std::fputs(line.c_str(), log);
        std::fputc('\n', log);
        std::fclose(log);
    }
}

// LEXORIN_STANDIN_RESULT="<true|false>,<code>" fixes what a migration call
// returns. "throw" makes the call throw instead, and a value that cannot be
// read gives false with code -1, so that a mistyped switch never passes
// unnoticed as a success.
enum class Forced { None, Result, Throw };

// Traces: "true,-457" gives true and -457; "false" without a comma gives false and -1;
// "true,70000" is outside the short range and gives false and -1; "maybe,0" gives false and -1. ok
// and code are set to the failure values before parsing, so any early return leaves them set that
// way.
Forced ForcedResult(bool& ok, short& code) {
    const char* value = Env("LEXORIN_STANDIN_RESULT");
    if (value == nullptr) {
        return Forced::None;
    }
    const std::string text(value);
    if (text == "throw") {
        return Forced::Throw;
    }
    ok = false;
    code = -1;
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return Forced::Result;
    }
    const std::string flag = text.substr(0, comma);
    const std::string number = text.substr(comma + 1);
    char* end = nullptr;
    // errno is cleared so that a value left over from an earlier call is not taken as an overflow.
    errno = 0;
    const long parsed = std::strtol(number.c_str(), &end, 10);
    if ((flag != "true" && flag != "false") || number.empty() || *end != '\0' || errno != 0 ||
        parsed < -32768 || parsed > 32767) {
        return Forced::Result;
    }
    ok = flag == "true";
    code = static_cast<short>(parsed);
    return Forced::Result;
}

}  // namespace

RCObject::RCObject() : refCount_(0) {}
// A copy is a new object with owners of its own, so it starts at zero; assignment leaves the count
// alone because the target's owners do not change.
RCObject::RCObject(const RCObject&) : refCount_(0) {}
RCObject& RCObject::operator=(const RCObject&) {
    return *this;
}
RCObject::~RCObject() = default;

void RCObject::addReference() {
    ++refCount_;
}

void RCObject::removeReference() {
    // The last removal deletes the value; the virtual destructor lets a derived value, such as
    // StringValue, be destroyed completely.
    if (--refCount_ == 0) {
        delete this;
    }
}

LM_UniString::StringValue::StringValue(std::string utf8) : utf8_(std::move(utf8)) {}
LM_UniString::StringValue::~StringValue() = default;

// Always holds a StringValue, so ToUtf8 never dereferences a null pointer.
LM_UniString::LM_UniString() : value_(new StringValue(std::string())) {}
LM_UniString::LM_UniString(const std::string& utf8) : value_(new StringValue(utf8)) {}

const std::string& LM_UniString::ToUtf8() const {
    return value_->utf8();
}

std::ostream& operator<<(std::ostream& out, const LM_UniString& text) {
    return out << text.ToUtf8();
}

LM_FileSpec::LM_FileSpec() = default;

// A null path becomes an empty one. When LEXORIN_STANDIN_THROW exactly equals the path's UTF-8
// form, the constructor throws, as a failing parse would.
LM_FileSpec::LM_FileSpec(const wchar_t* path) : path_(path != nullptr ? path : L"") {
    const char* failing = Env("LEXORIN_STANDIN_THROW");
    const std::string utf8 = Utf16UnitsToUtf8(path_);
    if (failing != nullptr && utf8 == failing) {
        throw std::runtime_error("cannot parse path " + utf8);
    }
}

LM_FileSpec::LM_FileSpec(const LM_FileSpec& other) = default;
LM_FileSpec& LM_FileSpec::operator=(const LM_FileSpec& other) = default;
LM_FileSpec::~LM_FileSpec() = default;

LinguisticManager::LinguisticManager() {
    LogCall("LinguisticManager");
}

LinguisticManager::LinguisticManager(void* /*context*/, const LM_FileSpec& linguisticsFolder)
    : linguisticsFolder_(linguisticsFolder) {
    LogCall("LinguisticManager\t" + Utf16UnitsToUtf8(linguisticsFolder.GetPath()));
}

LinguisticManager::~LinguisticManager() {
    LogCall("~LinguisticManager");
}

bool LinguisticManager::MigrateUD(bool interactive, short& code) {
    LogCall(std::string("MigrateUD\t") + (interactive ? "1" : "0") + "\t" + std::to_string(code));
    bool ok = false;
    // A forced result takes precedence over real work. Otherwise the call migrates the folder
    // given at construction; the default constructor leaves that folder empty.
    switch (ForcedResult(ok, code)) {
        case Forced::Result:
            return ok;
        case Forced::Throw:
            throw std::runtime_error("stand-in migration failure");
        case Forced::None:
            break;
    }
    return norvane_standin::MigrateDefaultLocation(linguisticsFolder_.GetPath(), code);
}

bool LinguisticManager::MigrateCustomUD(const LM_FileSpec& source, const LM_FileSpec& destination,
                                        const std::string& language, short& code) {
    LogCall("MigrateCustomUD\t" + Utf16UnitsToUtf8(source.GetPath()) + "\t" +
            Utf16UnitsToUtf8(destination.GetPath()) + "\t" + language + "\t" +
            std::to_string(code));
    bool ok = false;
    switch (ForcedResult(ok, code)) {
        case Forced::Result:
            return ok;
        case Forced::Throw:
            throw std::runtime_error("stand-in migration failure");
        case Forced::None:
            break;
    }
    // code is set on every call, and the result is true only for kOk.
    code = norvane_standin::MigrateClamFile(source.GetPath(), destination.GetPath(), language);
    return code == norvane_standin::kOk;
}

const LM_UniString LinguisticManager::GetLanguageName(const std::string& code,
                                                      const std::string& uiLanguage) {
    LogCall("GetLanguageName\t" + code + "\t" + uiLanguage);
    // Names are English whatever the interface language.
    const char* name = FindLanguageName(code);
    // An unknown code still yields a name; for example eo gives "Unknown language eo".
    return LM_UniString(name != nullptr ? name : "Unknown language " + code);
}

}  // namespace norvane

namespace norvane_standin {

// A language is known only when it appears in kLanguageNames.
bool IsKnownLanguage(const std::string& code) {
    return norvane::FindLanguageName(code) != nullptr;
}

}  // namespace norvane_standin
