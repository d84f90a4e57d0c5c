#pragma once
// Small interactive helpers of the framework: the themed input box for one
// value of any kind, Enter as Tab, the postal-code address lookup, and the
// check list of options that yields an SQL condition.
#include "platform/db/vxdb.h"
#include "platform/ui/form.h"

#include <QFont>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QCheckBox;
class QFileDialog;
class QListWidget;
class TVXButton;
class TVXTheme;

enum TVXCharCase { ccNormal, ccUpperCase, ccLowerCase };

// The input box's form, built at run time.
class TFormValue : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFormValue(QWidget *owner = nullptr);
    TVXButton *BtnOK = nullptr;
    TVXButton *BtnCancel = nullptr;
    QWidget *Input = nullptr;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};

// Kinds: 0 text, 1 date, 2 time, 3 number, 4 percentage, 5 money, 6 integer,
// 7 memo, 8 check box, 9 option box, 10 password, 11 database lookup.
bool GetValueForm(int kind, const QString &caption, const QString &label, const QVariant &defaultValue,
                  QVariant &result, const QString &items = QString(), const QString &values = QString(),
                  bool freeText = false, TVXCharCase charCase = ccNormal, const QString &table = QString(),
                  const QString &condition = QString(), vxdb::Database *db = nullptr,
                  vxdb::Transaction *tr = nullptr);
QString GetValueString(const QString &caption, const QString &defaultText, bool &confirmed);
double GetValue(const QString &kind, const QString &caption, double defaultValue);

// Enter becomes no key and the form's focus moves to the next control.
void EnterTAB(QWidget *form, QChar &key);

QString GetTextTag(const QString &text, const QString &tag);
bool GetCEP(int cep, QString &street, QString &district, QString &city, QString &state);
bool GetCEPRepublica(int cep, QString &street, QString &district, QString &city, QString &state);
bool GetCEPCorreioAPI(int cep, QString &street, QString &district, QString &city, QString &state);

// Check list of items: "" for all, "(F='A') OR (F='B')" for the checked ones,
// "N/D" for a cancelled dialog or nothing checked.
QString GetSQLOptionList(const QString &items, const QString &field, const QString &caption);

int GetMemoAutoHeight(const QFont &font, const QString &text, int width);

// File dialogs with the filter built pair by pair from the descriptions and
// masks ("*.jpg;*.png"). GetOpenDialog shows one and copies the chosen file
// into fileName when the user confirms; SaveDialog only builds one, for the
// caller to run through ui::execModal.
bool GetOpenDialog(QString &fileName, const QStringList &descriptions, const QStringList &masks,
                   const QString &defaultExt);
std::unique_ptr<QFileDialog> SaveDialog(const QString &defaultExt, const QStringList &descriptions,
                                        const QStringList &masks);

namespace vxreport {
class Band;
class Image;
} // namespace vxreport

// The picture of the file in a report image; a missing file (or one that is
// no picture) leaves the image empty.
void CarregaFotoFR(const QString &fileName, vxreport::Image *image);
// The band becomes 1 pixel higher than the lowest bottom of its visible
// controls.
void AdjustBandHeight(vxreport::Band *band);

class TFrmListaOpt : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmListaOpt(QWidget *owner = nullptr);
    QCheckBox *CkTudo;
    QListWidget *CKL;
    TVXButton *BtnOK;
    TVXButton *BtnCan;
    TVXTheme *Tema;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};

namespace vxlib {

// The two postal-code services: each address is a setting, and an empty one
// keeps that service off. Out of the box they point at the public services
// whose answers GetCEPRepublica (XML) and GetCEPCorreioAPI (JSON) read. The
// answer is fetched through one function, so the program plugs its web client
// in and tests a loopback fake; without one nothing is fetched.
struct CepSettings
{
    QString republicaAddress = QStringLiteral("http://cep.republicavirtual.com.br");
    QString correioAddress = QStringLiteral("http://correiosapi.apphb.com");
};
CepSettings &cepSettings();
using Fetch = std::function<QByteArray(const QString &url)>;
void setFetch(Fetch fetch);

} // namespace vxlib
