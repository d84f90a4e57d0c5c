/*
 * Walks the contacts in DM->CON and writes them to a file the user picks, either as "name;e-mail"
 * lines or as vCards. Both commands take the same path: refuse when no contact is selected, ask
 * for the file, then loop over the dataset with its controls disabled. A card is first put
 * together as a list of lines with each value escaped, then encoded line by line. The list goes
 * out in Windows-1252 through GravarLinhas, the cards as UTF-8 bytes.
 */
#include "exportacontatos.h"

#include "dm.h"
#include "exportacao_comum.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_fieldmetrics.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"

#include <QStringList>

namespace {

// True means there is nothing to export and the message has already been shown, so callers only
// return. Active is tested first to keep the later tests off a closed dataset; a CON_CODIGO of 0
// counts as no contact.
bool semContatoExportar()
{
    vxdb::DataSet &con = DM->CON;
    if (con.Active() && !con.IsEmpty() && con.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger() != 0)
        return false;
    MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum cliente selecionado!"));
    return true;
}

} // namespace

namespace vxcontatos {

QString SobrenomeVCard(const QString &nome)
{
    // "Maria da Silva" splits at position 5 and gives "da Silva"; the blank itself is taken along
    // and trimmed off.
    const qsizetype branco = nome.indexOf(QLatin1Char(' '));
    return branco < 0 ? nome : nome.mid(branco).trimmed();
}

QString NomeVCard(const QString &nome)
{
    const qsizetype branco = nome.indexOf(QLatin1Char(' '));
    // With a leading blank, as in " Ana", the part before the split is empty, and the whole name
    // is returned so that the given name does not end up blank.
    const QString dado = branco < 0 ? QString() : nome.left(branco + 1).trimmed();
    return dado.isEmpty() ? nome : dado;
}

QString PaisVCard(int pais)
{
    const TFieldMetric *m = DM->DataCase.FindFieldMetric(QStringLiteral("CON"), QStringLiteral("CON_PAIS"));
    if (!m)
        return QString();
    // The list values and list items are parallel: the position of the code in the first is the
    // position of the name in the second. The size test covers a name list shorter than the code
    // list.
    const qsizetype i = m->ListValues().indexOf(QString::number(pais));
    return i >= 0 && i < m->ListItems().size() ? m->ListItems().at(i) : QString();
}

QString EscaparVCard(const QString &valor)
{
    QString r;
    r.reserve(valor.size());
    // One pass over the source, so the backslashes added here are not escaped again: "a;b" becomes
    // "a\;b", and a CR LF pair becomes a single "\n" written as two characters.
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            r += QLatin1Char('\\');
            r += c;
        } else if (c == QLatin1Char('\r')) {
            // CR LF is one line break.
            if (i + 1 < valor.size() && valor.at(i + 1) == QLatin1Char('\n'))
                ++i;
            r += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\n')) {
            r += QStringLiteral("\\n");
        } else {
            r += c;
        }
    }
    return r;
}

QByteArray LinhaVCard(const QString &linha)
{
    return linha.toUtf8() + "\r\n";
}

QByteArray VCardContato(const vxdb::DataSet &con)
{
    const auto texto = [&con](const char *campo) { return EscaparVCard(exportacao::Texto(con, campo)); };
    // Kept unescaped because the name is split first and each part is escaped afterwards.
    const QString nome = exportacao::Texto(con, "CON_NOME");
    // The semicolons joined here separate the seven address parts and must stay bare, while those
    // inside a value are escaped. The first part, the post office box, is left empty and the
    // district takes the second. The comma between street and number is escaped too, so it reads
    // as text and not as a list separator.
    const QString endereco = QLatin1Char(';') + texto("CON_BAIRRO") + QLatin1Char(';') +
                             EscaparVCard(exportacao::Texto(con, "CON_ENDERECO") + QStringLiteral(", ") +
                                          exportacao::Texto(con, "CON_ENDNUMERO")) +
                             QLatin1Char(';') + texto("CON_CIDADE") + QLatin1Char(';') + texto("CON_UF") +
                             QLatin1Char(';') + texto("CON_CEP") + QLatin1Char(';') +
                             EscaparVCard(PaisVCard(con.FieldByName(QStringLiteral("CON_PAIS")).AsInteger()));
    QStringList linhas{QStringLiteral("BEGIN:VCARD"),
                       QStringLiteral("VERSION:3.0"),
                       QStringLiteral("FN:") + EscaparVCard(nome),
                       QStringLiteral("N:") + EscaparVCard(SobrenomeVCard(nome)) + QLatin1Char(';') +
                           EscaparVCard(NomeVCard(nome)),
                       QStringLiteral("ORG:") + texto("CON_TRABALHOLOCAL"),
                       QStringLiteral("ADR;TYPE=home:") + endereco,
                       QStringLiteral("ADR;TYPE=work:") + endereco,
                       QStringLiteral("EMAIL;TYPE=internet:") + texto("CON_MAIL"),
                       QStringLiteral("TEL;TYPE=voice,work,pref:") + texto("CON_FONE1"),
                       QStringLiteral("TEL;TYPE=fax:") + texto("CON_FAX"),
                       QStringLiteral("TEL;TYPE=home:") + texto("CON_FONE2"),
                       QStringLiteral("TEL;TYPE=cell:") + texto("CON_FONE3"),
                       QStringLiteral("NOTE:") + texto("CON_OBS"),
                       QStringLiteral("URL:") + texto("CON_SITE")};
    const vxdb::Field &nascimento = con.FieldByName(QStringLiteral("CON_NASCIMENTO"));
    // The only line left out when its field is null; the others are written even with an empty
    // value. It has to be added before END:VCARD closes the card.
    if (!nascimento.IsNull())
        linhas << QStringLiteral("BDAY:") + nascimento.AsDate().toString(QStringLiteral("yyyy-MM-dd"));
    linhas << QStringLiteral("END:VCARD");
    QByteArray r;
    for (const QString &l : linhas)
        r += LinhaVCard(l);
    r += "\r\n";
    return r;
}

void ExportarListaNomesEmails()
{
    TraceExec("TDM.Exportararquivotxtcomlistadenomeseemailsseparadospor1Click", "EXPCONTATOS", 1);
    if (semContatoExportar())
        return;
    const QString arquivo =
        DialogSaveFile(QStringLiteral(".txt"), QStringLiteral("Arquivo de Texto"), QString());
    if (arquivo.trimmed().isEmpty())
        return;
    vxdb::DataSet &con = DM->CON;
    QStringList linhas;
    {
        // The inner block ends the suspension of the controls before the file is written and the
        // message appears.
        vxdb::ControlsDisabled suspensos(con);
        for (con.First(); !con.Eof(); con.Next()) {
            const QString mail = exportacao::Texto(con, "CON_MAIL");
            if (!mail.trimmed().isEmpty())
                linhas << exportacao::Texto(con, "CON_NOME") + QLatin1Char(';') + mail;
        }
    }
    exportacao::GravarLinhas(arquivo, linhas);
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
}

void ExportarVCards()
{
    TraceExec("TDM.ExportarvCardsvcf1Click", "EXPCONTATOS", 2);
    if (semContatoExportar())
        return;
    const QString arquivo =
        DialogSaveFile(QStringLiteral(".vcf"), QStringLiteral("Arquivo vCard"), QString());
    if (arquivo.trimmed().isEmpty())
        return;
    vxdb::DataSet &con = DM->CON;
    QByteArray cartoes;
    {
        vxdb::ControlsDisabled suspensos(con);
        for (con.First(); !con.Eof(); con.Next())
            cartoes += VCardContato(con);
    }
    // The bytes are already UTF-8 with their line ends; GravarLinhas would encode them as
    // Windows-1252.
    vxtextfile::saveBytes(arquivo, cartoes);
}

} // namespace vxcontatos
