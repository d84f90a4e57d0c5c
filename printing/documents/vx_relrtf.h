#pragma once
// RTF document templates: placeholders between "#" in the RTF source are
// filled from the placeholders registered for the document and from the
// records of datasets. The RTF is handled as text, never parsed: the work
// goes through one working file (Windows-1252 lines ended by CR LF), which
// the template editor (or the desktop's program for ".rtf") shows and edits.
//
// Placeholders: "#NAME#" the value; "#NAME#D020", "#NAME#E020", "#NAME#C020"
// the value right-aligned, left-aligned or centred in 20 characters (001 to
// 100); " #=SE-NULO[#NAME#]# ... #=FIM-SE-NULO[#NAME#]#" a block kept only
// when NAME has a value; list sections between a start and an end marker,
// repeated once per record of a dataset, whose "#FIELD#", "#FIELD_EXTENSO#"
// and "#FIELD_EXTENSO2#" are that record's field and its value in words.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace vxdb {
class DataSet;
class Field;
} // namespace vxdb

// One placeholder of the document being made.
class TReplaceFlag
{
  public:
    QString FlagName;  // as written in the text, "#" delimiters included
    QString FlagTitle; // what the editor's placeholder list shows
    QString FlagValue; // the text that replaces it; empty until filled
};

class TReplaceFlags
{
  public:
    explicit TReplaceFlags(QObject *AOwner = nullptr) : m_owner(AOwner) {}
    TReplaceFlags(const TReplaceFlags &) = delete;
    TReplaceFlags &operator=(const TReplaceFlags &) = delete;

    QObject *GetOwner() const { return m_owner; }
    // Appends an empty item and returns it.
    TReplaceFlag *Add();
    // The item at a zero-based index.
    TReplaceFlag *GetItem(int Index) const { return m_items.at(static_cast<size_t>(Index)).get(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

  private:
    QObject *m_owner;
    std::vector<std::unique_ptr<TReplaceFlag>> m_items;
};

// The memo column that holds the template being edited: a dataset and the
// column's name (the dataset's fields are made anew whenever it opens).
struct TRtfMemoField
{
    vxdb::DataSet *DataSet = nullptr;
    QString FieldName;
    // The field, or null when none is set or the dataset lacks it.
    vxdb::Field *field() const;
};

// The placeholders of the current document.
extern TReplaceFlags rtf_flags;
// The template column of the document models (set at start-up).
extern TRtfMemoField rtf_memofield;
// True while a merged document, not a template, is on show.
extern bool rtf_documentview;

// The template a model without text starts from: an empty A4 document in
// Times New Roman 12, twelve lines.
extern const char RTF_MODELO_VAZIO[];

// Shows the working file to the user and returns when the user is done with
// it. The template editor window sets its own; until one is set, the file
// opens in the desktop's program for ".rtf". An empty editor restores that.
using TRtfEditor = std::function<void(const QString &fileName)>;
void rtf_seteditor(TRtfEditor editor);
// Opens the file in the desktop's program for ".rtf" and waits until it ends.
void rtf_editorexterno(const QString &fileName);

// The working file: "<program>tmp.rtf" in the user's temporary folder.
QString rtf_getfilename();
// Writes the template (rtf_memofield, or the empty template when it is null)
// to the working file.
void rtf_edittextstart();
// Shows the working file in the editor.
void rtf_edittext();
// Takes the edited template back: cleans its placeholders, loads it into
// rtf_memofield (whose dataset the caller holds in edit or insert) and
// deletes the working file. A failure is shown; the field keeps its text
// and the file stays.
void rtf_edittextend();
// rtf_edittextstart, rtf_edittext and rtf_edittextend.
void rtf_edit();
// Index of the first placeholder named exactly Name; -1 when none.
int rtf_getflagbyname(const QString &Name);
// Replaces Flag and its width variants in Doc by Value, escaped for RTF and
// with its line breaks as paragraph marks. True when Doc changed.
bool WordReplace(QString &Doc, const QString &Flag, const QString &Value);
// Removes RTF control words and line breaks that an editor put inside the
// placeholders of a template.
QString LimparModelo(const QString &Text);
// The two cleaning passes before a merge: control words inside placeholders,
// then line breaks inside them.
QString ScanDocFlags(const QString &Text);
QString ReScanDocFlags(const QString &Text);
// Repeats the list section between the markers once per record of the open
// dataset, in the working file. Nothing happens when the dataset is closed
// or a marker is missing.
void rtf_convertdatasettolist(const QString &StartMarker, const QString &EndMarker, vxdb::DataSet &DataSet);
// The working file merged with rtf_flags.
QString rtf_generatedocument();
// Writes the merged document over the working file.
void rtf_convertdocument();
// Tells the user how the document is shown, merges it and shows it.
void rtf_geneneretereport();
