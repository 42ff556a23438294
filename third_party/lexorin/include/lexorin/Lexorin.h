// Lexorin stand-in: the part of the linguistic library's interface that wexo
// uses. This is NOT the real library; see third_party/lexorin/README.md.
#pragma once

#include <ostream>
#include <string>

#if defined(_WIN32)
#if defined(LEXORIN_BUILDING_LIBRARY)
#define LEXORIN_API __declspec(dllexport)
#else
#define LEXORIN_API __declspec(dllimport)
#endif
#else
#define LEXORIN_API __attribute__((visibility("default")))
#endif

namespace norvane {

// Base of reference-counted values. The count changes and the deletion happen
// inside the library, so a value is always freed by the module that made it.
class LEXORIN_API RCObject {
  public:
    void addReference();
    void removeReference();

  protected:
    RCObject();
    RCObject(const RCObject&);
    RCObject& operator=(const RCObject&);
    virtual ~RCObject();

  private:
    long refCount_;
};

// Intrusive reference-counted pointer to an RCObject-derived value.
template <class T>
class RCPtr {
  public:
    RCPtr(T* value = nullptr) : value_(value) { acquire(); }
    RCPtr(const RCPtr& other) : value_(other.value_) { acquire(); }
    ~RCPtr() { release(); }

    RCPtr& operator=(const RCPtr& other) {
        if (value_ != other.value_) {
            T* old = value_;
            value_ = other.value_;
            acquire();
            if (old != nullptr) {
                old->removeReference();
            }
        }
        return *this;
    }

    T* operator->() const { return value_; }
    T& operator*() const { return *value_; }
    T* get() const { return value_; }

  private:
    void acquire() {
        if (value_ != nullptr) {
            value_->addReference();
        }
    }
    void release() {
        if (value_ != nullptr) {
            value_->removeReference();
        }
    }

    T* value_;
};

// A piece of text handed out by the library; copies share one value.
class LEXORIN_API LM_UniString {
  public:
    class LEXORIN_API StringValue : public RCObject {
      public:
        explicit StringValue(std::string utf8);
        ~StringValue() override;
        const std::string& utf8() const { return utf8_; }

      private:
        std::string utf8_;
    };

    LM_UniString();
    explicit LM_UniString(const std::string& utf8);

    // The text in UTF-8.
    const std::string& ToUtf8() const;

  private:
    RCPtr<StringValue> value_;
};

// Writes the text in UTF-8.
LEXORIN_API std::ostream& operator<<(std::ostream& out, const LM_UniString& text);

// A path as the caller spelled it: UTF-16 code units held in wchar_t, in the
// caller's separator style.
class LEXORIN_API LM_FileSpec {
  public:
    LM_FileSpec();
    // Throws std::runtime_error when the path cannot be parsed.
    explicit LM_FileSpec(const wchar_t* path);
    LM_FileSpec(const LM_FileSpec& other);
    LM_FileSpec& operator=(const LM_FileSpec& other);
    virtual ~LM_FileSpec();

    const std::wstring& GetPath() const { return path_; }

  private:
    std::wstring path_;
};

class LEXORIN_API LinguisticManager {
  public:
    // A manager without a linguistics folder: it can name languages only.
    LinguisticManager();
    // A manager for the dictionaries of one linguistics folder; context is unused.
    LinguisticManager(void* context, const LM_FileSpec& linguisticsFolder);
    ~LinguisticManager();

    LinguisticManager(const LinguisticManager&) = delete;
    LinguisticManager& operator=(const LinguisticManager&) = delete;

    // Migrates every old-format dictionary at the default location of the
    // linguistics folder. Sets code to 0 or to the first failure met.
    bool MigrateUD(bool interactive, short& code);

    // Migrates one old-format dictionary into a new destination file.
    bool MigrateCustomUD(const LM_FileSpec& source, const LM_FileSpec& destination,
                         const std::string& language, short& code);

    // The English name of a language code such as "en_US".
    const LM_UniString GetLanguageName(const std::string& code, const std::string& uiLanguage);

  private:
    LM_FileSpec linguisticsFolder_;
};

}  // namespace norvane
