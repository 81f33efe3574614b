// A C library a layer opens the first time it needs it, instead of linking it.
//
// Every library a shared library links is mapped into each process that loads it, at start, with
// the libraries those link in turn. Linking libcurl for the one job that sends mail put libcurl,
// OpenSSL, GnuTLS, Kerberos and libldap into every process that only shows a folder. A layer that
// needs such a library for one job declares the functions it calls, and resolves them here when
// that job first runs.
//
//   struct CurlFunctions {
//       decltype(&::curl_easy_init) easy_init = nullptr;
//   };
//   const CurlFunctions *curl(QString *error)
//   {
//       static const LazyLibrary::Functions<CurlFunctions> f(
//           ZUVO_CURL_SONAME, [](LazyLibrary::Opened &lib, CurlFunctions &c) {
//               return lib.resolve("curl_easy_init", c.easy_init);
//           });
//       return f.get(error);
//   }
//
// The file name is the library's SONAME, read from the library found at build time
// (zuvo_lazy_library() in cmake/Zuvo.cmake), so the build links against the same version the
// process opens. The library is never unloaded: the function addresses stay valid for the life of
// the process.
//
// This header is private to the layers' sources; it is not installed.
#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace LazyLibrary
{

// One opened library; resolve() looks up one function and keeps the first failure's text.
class Opened
{
public:
    explicit Opened(const char *fileName)
        : mLibrary(QString::fromLatin1(fileName))
    {
        mLibrary.setLoadHints(QLibrary::PreventUnloadHint);
    }

    bool load()
    {
        if (!mLibrary.load()) {
            mError = mLibrary.errorString();
            return false;
        }
        return true;
    }

    template <typename Function> bool resolve(const char *symbol, Function &out)
    {
        out = reinterpret_cast<Function>(mLibrary.resolve(symbol));
        if (!out && mError.isEmpty()) {
            mError = QStringLiteral("%1 has no function %2")
                         .arg(mLibrary.fileName(), QString::fromLatin1(symbol));
        }
        return out != nullptr;
    }

    QString errorString() const { return mError; }

private:
    QLibrary mLibrary;
    QString mError;
};

// The functions of one library, resolved once on first use by any thread; all or none.
template <typename Table> class Functions
{
public:
    using Resolver = std::function<bool(Opened &, Table &)>;

    Functions(const char *fileName, Resolver resolver)
        : mFileName(fileName)
        , mResolver(std::move(resolver))
    { }

    // The functions, or null with *error set to why the library or one of them is missing.
    // Callers keep the instance in a function-local static, whose construction C++ makes
    // thread-safe; the resolution itself runs once, under std::call_once.
    const Table *get(QString *error) const
    {
        std::call_once(mOnce, [this] {
            Opened library(mFileName);
            Table table;
            if (library.load() && mResolver(library, table)) {
                mTable = table;
                mResolved = true;
            } else {
                mError = library.errorString();
            }
        });
        if (!mResolved && error) {
            *error = mError;
        }
        return mResolved ? &mTable : nullptr;
    }

private:
    const char *mFileName;
    Resolver mResolver;
    mutable std::once_flag mOnce;
    mutable Table mTable {};
    mutable bool mResolved = false;
    mutable QString mError;
};

// Functions<Table> of a library that a test may replace with another file (a missing one, or a
// library without the functions) to meet the failure a user without the library meets, in the
// same process. Keep the instance in a function-local static.
template <typename Table> class Replaceable
{
public:
    using Resolver = typename Functions<Table>::Resolver;

    Replaceable(const char *fileName, Resolver resolver)
        : mLibrary(fileName, resolver)
        , mFileName(fileName)
        , mResolver(std::move(resolver))
    { }

    // As Functions::get(), from the file a test named instead when it did; on failure
    // *fileName (when given) is set to the file that could not be used, for the caller's message.
    const Table *get(QString *error, QString *fileName = nullptr) const
    {
        const Replacement *replacement = mReplacement.load(std::memory_order_acquire);
        const Table *table = replacement ? replacement->functions.get(error) : mLibrary.get(error);
        if (!table && fileName) {
            *fileName
                = QString::fromLocal8Bit(replacement ? replacement->name.constData() : mFileName);
        }
        return table;
    }

    // From now on get() opens fileName (null: the library again). Every replacement is kept
    // until the process ends: a caller on another thread may still be reading the one before.
    void replaceForTesting(const char *fileName)
    {
        const Replacement *replacement = nullptr;
        if (fileName) {
            const std::lock_guard lock(mMutex);
            mKept.push_back(std::make_unique<Replacement>(fileName, mResolver));
            replacement = mKept.back().get();
        }
        mReplacement.store(replacement, std::memory_order_release);
    }

private:
    struct Replacement
    {
        Replacement(const char *file, Resolver resolver)
            : name(file)
            , functions(name.constData(), std::move(resolver))
        { }
        const QByteArray name;
        const Functions<Table> functions;
    };

    const Functions<Table> mLibrary;
    const char *const mFileName;
    const Resolver mResolver;
    std::atomic<const Replacement *> mReplacement { nullptr };
    std::mutex mMutex;
    std::vector<std::unique_ptr<Replacement>> mKept;
};

} // namespace LazyLibrary
