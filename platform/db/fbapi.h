#pragma once
// Glue to the Firebird client library's interfaces, private to the database
// components: the error conversion, column descriptions, reading a fetched row
// and building an input message from parameter values.
#include "dbtypes.h"

#include <firebird/Interface.h>

namespace vxdb::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();
// Shuts the provider down and lets it go (see vxdb::ShutdownEngine).
void shutdownProvider();

// Raises the server's error as EDatabaseError with the server's message.
[[noreturn]] void raise(const Firebird::FbException &e);

// Marks a call of this thread into the client library for the watch set on
// the thread (vxdb::CallWatch), when there is one; calls inside a call count
// once.
class CallScope
{
  public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;
};

// Runs f(status) and turns a client-library error into EDatabaseError.
template <class F> decltype(auto) call(F &&f)
{
    Firebird::ThrowStatusWrapper st(master()->getStatus());
    struct Dispose
    {
        Firebird::ThrowStatusWrapper &s;
        ~Dispose() { s.dispose(); }
    } guard{st};
    CallScope watched;
    try {
        return f(&st);
    } catch (const Firebird::FbException &e) {
        raise(e);
    }
}

// The next row of a cursor into msg: IStatus::RESULT_OK, or RESULT_NO_DATA
// after the last. The fetches of a thread share one status of the client
// library instead of making and freeing one a row.
int fetchNext(Firebird::IResultSet *rs, void *msg);

// Releases an interface, ignoring errors (for clean-up paths).
template <class T> void release(T *&p)
{
    if (p) {
        p->release();
        p = nullptr;
    }
}

struct Column
{
    QString name;      // alias as the statement returns it
    QString relation;  // table of the column, empty for expressions
    unsigned type = 0; // SQL_* without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

std::vector<Column> describe(Firebird::IMessageMetadata *meta);
FieldDef fieldDefOf(const Column &c);

// Whether column c is text (CHAR or VARCHAR, not of the octets character set).
bool isText(const Column &c);
// Whether column c holds the same value in two messages (null flags and bytes).
bool sameColumn(const Column &c, const unsigned char *a, const unsigned char *b);

// A fetched message packed: per column a null flag and, when not null, its
// bytes (a VARCHAR its actual length, a CHAR without its trailing blanks).
// Blob ids are not kept: a row with blobs is read at once.
// The most bytes a row of cols takes packed.
size_t packedRowSize(const std::vector<Column> &cols);
// Packs message msg into out (room for packedRowSize); returns the bytes written.
size_t packRow(const std::vector<Column> &cols, const unsigned char *msg, unsigned char *out);
// Writes a packed row back into a message of the columns' layout.
void unpackRow(const std::vector<Column> &cols, const unsigned char *packed, unsigned char *msg);

// Reads column c of a fetched message; blobs are read whole.
Value readColumn(const Column &c, const unsigned char *msg, Firebird::IAttachment *att,
                 Firebird::ITransaction *tra);

// Input message for a prepared statement, built from one value per parameter.
class InputMessage
{
  public:
    InputMessage() = default;
    ~InputMessage();
    InputMessage(const InputMessage &) = delete;
    InputMessage &operator=(const InputMessage &) = delete;

    void build(Firebird::IStatement *stmt, const std::vector<Value> &values, Firebird::IAttachment *att,
               Firebird::ITransaction *tra);
    Firebird::IMessageMetadata *metadata() const { return m_meta; }
    unsigned char *data() { return m_buffer.empty() ? nullptr : m_buffer.data(); }

  private:
    Firebird::IMessageMetadata *m_meta = nullptr;
    std::vector<unsigned char> m_buffer;
};

} // namespace vxdb::fb
