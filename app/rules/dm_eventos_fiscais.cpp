// The save rules of the fiscal documents before they are issued: the links a
// new child row takes from its parent, the defaults of the configuration, the
// numeric codes of the access keys, the tax numbers checked before post and
// the follow-ups after post of invoices, service invoices, transport
// manifests, SAT sales and the archive of generated XML.
#include "dm.h"
#include "dm_regras.h"

#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace {

const QString kTraceDMFiscais = QStringLiteral("DMFISCAIS");

QString traceDMFiscais(int line)
{
    return kTraceDMFiscais + QString::number(line);
}

// Gives the field itself for writing, whereas textoFiscal reads from a const dataset and returns a
// copy.
vxdb::Field &campoFiscal(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo));
}

QString textoFiscal(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString();
}

// The invoice model of this program, as the fiscal issuing answers it (the
// point-of-sale edition issues "65"); "55" while that area is not installed.
QString programaModeloNota()
{
    // RunCall fills the map it is given. The answer passes through an integer, so a model that
    // comes as a number or as text ends up in the same form as the "55" and "65" compared in
    // NTFBeforePost.
    QVariantMap valores;
    if (!entrypoints::RunCall(QStringLiteral("ProgramaModeloNota"), valores))
        return QStringLiteral("55");
    return QString::number(valores.value(QStringLiteral("Result")).toInt());
}

// Whether the approximate-tax routines (or the building of an NF-e) are
// running; they answer through the registry once the fiscal issuing is built.
bool tributosEmCalculo()
{
    // Without the registered routine nothing can be computing, so the answer is false.
    // NTFAfterPost and SATAfterPost both ask this before they start a tax computation.
    QVariantMap valores;
    if (!entrypoints::RunCall(QStringLiteral("TDM.TributosIBPTEmCalculo"), valores))
        return false;
    return valores.value(QStringLiteral("EmCalculo")).toBool();
}

// Whether a note's issue sequence is running: its own posts of the invoice
// must not start the computation of the approximate taxes again.
bool emissaoNFeEmAndamento()
{
    QVariantMap valores;
    if (!entrypoints::RunCall(QStringLiteral("NFeRADU_EmissaoEmAndamento"), valores))
        return false;
    return valores.value(QStringLiteral("EmAndamento")).toBool();
}

// A routine of the fiscal issuing, run when it is registered.
QVariantMap rotinaFiscal(const QString &nome, QVariantMap valores = {})
{
    // The map is a copy that serves for both input and output: the caller's values stay unchanged
    // and the results come back in the return. If the routine is not registered, the same values
    // return, and a result read from them is empty.
    entrypoints::RunCall(nome, valores);
    return valores;
}

// The parent's key into the child row, when the parent has a current row.
void ligaAoPai(vxdb::DataSet &filho, const char *campo, const vxdb::DataSet &pai, const char *campoPai)
{
    // Without a current parent row the child's field is left untouched, not set to 0.
    if (!pai.Active() || pai.IsEmpty())
        return;
    // The value travels as a QVariant, so the same helper links integer keys such as NTF_CODIGO
    // and text keys such as MDF_UUID.
    filho.FieldByName(QLatin1String(campo)).setValue(pai.FieldByName(QLatin1String(campoPai)).Value());
}

// A tax number that is filled and whose check digits are wrong.
bool documentoInvalido(const QString &numero)
{
    // A blank number counts as acceptable, which lets the rules call this on optional fields
    // without a test of their own.
    return !numero.trimmed().isEmpty() && CalculaCnpjCpf(numero) != numero;
}

} // namespace

bool TDM::CodigoChaveInaceitavel(int Codigo)
{
    // Zero, the repeated digits and the runs of consecutive digits, read as eight-digit codes. The
    // last entry, 1234567, is 01234567: an int does not keep the leading zero, and a literal
    // written with it would be taken as octal.
    static const int kInaceitaveis[] = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                                        77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                                        56789012, 67890123, 78901234, 89012345, 90123456, 1234567};
    for (int c : kInaceitaveis)
        if (Codigo == c)
            return true;
    return false;
}

int TDM::SortearCodigoChave()
{
    // The system's generator: two documents made in the same instant never
    // share a seed, so they do not draw the same code.
    int codigo = 0;
    // The bound is exclusive, so the draw runs from 0 to 99999998: it fits in eight digits and in
    // an int. An unacceptable code is drawn again; as the list is tiny against that range, the
    // loop nearly always ends on its first turn.
    do
        codigo = static_cast<int>(QRandomGenerator::system()->bounded(99999999u));
    while (CodigoChaveInaceitavel(codigo));
    return codigo;
}

// The save rules of the fiscal documents, one function an event; TDM lets them reach its configuration.
class TDMRegrasFiscais
{
  public:
    // Rules with the shared signature that the table in InstallRegrasFiscais needs. The plain
    // parent links have no function here; that method installs them from a separate table.
    static void NTFAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void NTFBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void NTFAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void NTIAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void NTCAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void NINAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void NMDBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void NTINAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void NTINBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void NFSBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void NFSAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void NSDBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void MDFAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void MDFBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void MDIBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void MDSBeforePost(TDM &dm, vxdb::DataSet &ds);
    static void SATAfterInsert(TDM &dm, vxdb::DataSet &ds);
    static void SATAfterPost(TDM &dm, vxdb::DataSet &ds);
    static void SAPAfterDelete(TDM &dm, vxdb::DataSet &ds);
    static void XMLBeforePost(TDM &dm, vxdb::DataSet &ds);
};

void TDMRegrasFiscais::NTFAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    // The defaults below are read from the configuration's current row, so the dataset has to be
    // open first.
    if (!dm.CFG.Active())
        dm.CFG.Open();
    campoFiscal(ds, "NTF_VOLFRETECONTA").setAsString(QStringLiteral("0"));
    const struct
    {
        const char *campo;
        const char *config;
    } padroes[] = {{"NTF_VERSAO", "CFG_NFE_VERSAO"},
                   {"NTF_FORMAEMISSAO", "CFG_NFE_FORMAEMISSAO"},
                   {"NTF_DATACONTINGENCIA", "CFG_NFE_CONTDATA"},
                   {"NTF_HORACONTINGENCIA", "CFG_NFE_CONTHORA"},
                   {"NTF_MOTIVOCONTENGENCIA", "CFG_NFE_CONTMOTIVO"}};
    // The values are copied as they are, without passing through text, so dates, times and numbers
    // keep their type.
    for (const auto &p : padroes)
        campoFiscal(ds, p.campo).setValue(dm.CFG.FieldByName(QLatin1String(p.config)).Value());
    campoFiscal(ds, "NTF_IDDEST").setAsInteger(0);
    const QString imposto = dm.CFG.FieldByName(QStringLiteral("CFG_NFE_IMPOSTONOTA")).AsString();
    // The configuration stores a word and the invoice a number: "itemSim" becomes 0 and "itemNao"
    // becomes 1, so here 0 is the yes. Any other word leaves the field unset.
    if (imposto == QLatin1String("itemSim"))
        campoFiscal(ds, "NTF_CACULATRIBUTOSAPROX").setAsInteger(0);
    else if (imposto == QLatin1String("itemNao"))
        campoFiscal(ds, "NTF_CACULATRIBUTOSAPROX").setAsInteger(1);
}

// The steps build on one another: the key code, the checks of the tax numbers, the model, then the
// series and the authorised list, which both depend on the model. A refusal anywhere ends the
// rule, so the line remodelling at the end runs only for an invoice that passed.
void TDMRegrasFiscais::NTFBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.NTFBeforePost"), traceDMFiscais(1));
    // A code already present is kept, so posting the invoice again does not change the number its
    // access key is built from.
    if (campoFiscal(ds, "NTF_CHAVECODIGO").AsInteger() == 0) {
        // The code inside a filled key: the 8 digits before its check digit.
        const QString chave = textoFiscal(ds, "NTF_CHAVE").trimmed();
        bool numero = false;
        // In a 44-digit key this takes the digits at positions 36 to 43 and leaves out the last. A
        // shorter case: "1234567890" gives "23456789". A key of 8 characters or fewer, or one with
        // other characters in that stretch, leaves numero false and a new code is drawn. A code
        // taken from a key is kept as it stands, since it must agree with that key.
        const int daChave = chave.length() > 8 ? chave.mid(chave.length() - 9, 8).toInt(&numero) : 0;
        campoFiscal(ds, "NTF_CHAVECODIGO").setAsInteger(numero ? daChave : TDM::SortearCodigoChave());
    }
    // The consumer's number is cleaned and stored before its check. The delivery and pickup
    // numbers below are only checked, not rewritten. Any of the three may be blank.
    const QString cpf = TDM::LimpaCPF(textoFiscal(ds, "NTF_CPF").trimmed());
    campoFiscal(ds, "NTF_CPF").setAsString(cpf);
    if (documentoInvalido(cpf))
        TDM::RecusarNoCampo(QStringLiteral("Erro"), QStringLiteral("CPF/CNPJ do consumidor inválido !"),
                            QStringLiteral("NTF_CPF"));
    if (documentoInvalido(textoFiscal(ds, "NTF_ENTREGA_CPFCNPJ")))
        TDM::RecusarNoCampo(QStringLiteral("Erro"),
                            QStringLiteral("CPF/CNPJ nos dados de entrega inválido !"),
                            QStringLiteral("NTF_ENTREGA_CPFCNPJ"));
    if (documentoInvalido(textoFiscal(ds, "NTF_RETIRADA_CPFCNPJ")))
        TDM::RecusarNoCampo(QStringLiteral("Erro"),
                            QStringLiteral("CPF/CNPJ nos dados de retirada inválido !"),
                            QStringLiteral("NTF_RETIRADA_CPFCNPJ"));
    // Has to come before the series and the authorised list, which choose by model. A model
    // already filled is respected.
    if (textoFiscal(ds, "NTF_MODELO").trimmed().isEmpty())
        campoFiscal(ds, "NTF_MODELO").setAsString(programaModeloNota());
    const QString modelo = textoFiscal(ds, "NTF_MODELO").trimmed();
    // Only a blank series is filled, from a separate setting for each model: CFG_NOTASERIE for 55
    // and CFG_NOTASERIEC for 65. Another model keeps its blank series.
    if (textoFiscal(ds, "NTF_SERIE").trimmed().isEmpty()) {
        if (modelo == QLatin1String("55"))
            campoFiscal(ds, "NTF_SERIE").setAsString(dm.ConfigText(QStringLiteral("CFG_NOTASERIE")));
        else if (modelo == QLatin1String("65"))
            campoFiscal(ds, "NTF_SERIE").setAsString(dm.ConfigText(QStringLiteral("CFG_NOTASERIEC")));
    }
    // The downloaders every invoice of the model authorises.
    const int modo = dm.ConfigInteger(QStringLiteral("CFG_NFE_CPFAUTMOD"));
    // Mode 1 fills the list on invoices of any model, 2 only on model 55 and 3 only on model 65;
    // another value fills none. A list already on the invoice is not replaced.
    if ((modo == 1 || (modo == 2 && modelo == QLatin1String("55")) ||
         (modo == 3 && modelo == QLatin1String("65"))) &&
        textoFiscal(ds, "NTF_CPFAUT").trimmed().isEmpty())
        campoFiscal(ds, "NTF_CPFAUT").setAsString(dm.ConfigText(QStringLiteral("CFG_NFE_CPFAUT")));
    // The pair \r\n comes first in the pattern, so a Windows line end counts as one break; with \r
    // first it would split twice and add an empty line. A blank list gives a single empty entry,
    // which the loop skips.
    QStringList linhas =
        textoFiscal(ds, "NTF_CPFAUT").trimmed().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty())
            continue;
        // The message gives the position in the list as typed, counting from 1 and including blank
        // lines: in a list with a valid number, an empty line and a wrong number, the third is the
        // one named.
        if (CalculaCnpjCpf(linha) != linha)
            TDM::RecusarNoCampo(QStringLiteral("Erro"),
                                QStringLiteral("O CPF/CNPJ autorizado nº %1 é inválido !").arg(i + 1),
                                QStringLiteral("NTF_CPFAUT"));
        // The entry is replaced in the list itself, so the text joined below holds the cleaned
        // numbers in their original order.
        linhas[i] = TDM::LimpaCPF(linha);
    }
    // Whatever kind of line break was typed, the list is stored with \r\n.
    campoFiscal(ds, "NTF_CPFAUT").setAsString(linhas.join(QStringLiteral("\r\n")));
    rotinaFiscal(QStringLiteral("TDM.RemodelarLinhasNota"));
}

void TDMRegrasFiscais::NTFAfterPost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.NTFAfterPost"), traceDMFiscais(2));
    const int nota = campoFiscal(ds, "NTF_CODIGO").AsInteger();
    // The computation is skipped while it is already running or the note is being issued, because
    // those routines post the invoice themselves; each of their posts would come back here and
    // start it again.
    if (!tributosEmCalculo() && !emissaoNFeEmAndamento())
        rotinaFiscal(QStringLiteral("CarregaLeiImpostoNaNota"), {{QStringLiteral("NTF_CODIGO"), nota}});
    // Only purposes 3 and 4 go on to the payment row; for the rest the rule ends here.
    const int finalidade = campoFiscal(ds, "NTF_FINALIDADE").AsInteger();
    if (finalidade != 3 && finalidade != 4)
        return;
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT COUNT(NFO_CODIGO) AS CONTA FROM NOTASFORMAS WHERE NTF_CODIGO = :NOTA"));
    q.ParamByName(QStringLiteral("NOTA")).setAsInteger(nota);
    q.Open();
    // Any payment row already stored is enough. This also keeps a second post of the same invoice
    // from adding another row.
    if (q.Fields(0).AsInteger() != 0)
        return;
    // An adjustment or a return has no payment: one row says so.
    if (!dm.NFO.Active())
        dm.DataCase.OpenDataSetSQL(QStringLiteral("NFO"), QStringLiteral("WHERE NTF_CODIGO = :NOTA"), 0,
                                   {{QStringLiteral("NOTA"), nota}});
    // Append fires the AfterInsert link of NFO, which copies the key of the current invoice; the
    // next line then writes the code read from the row that was posted, so the payment belongs to
    // that one in any case.
    dm.NFO.Append();
    campoFiscal(dm.NFO, "NTF_CODIGO").setAsInteger(nota);
    campoFiscal(dm.NFO, "NFO_INDPAG").setAsInteger(99);
    campoFiscal(dm.NFO, "NFO_FORMA").setAsInteger(90);
    campoFiscal(dm.NFO, "NFO_VALOR").setAsFloat(0);
    try {
        // On failure the half-made row is cancelled, so NFO does not stay in insert state, and the
        // error goes on to whoever posted the invoice.
        VXDBManager()->PostDataSet(&dm.NFO);
    } catch (...) {
        dm.NFO.Cancel();
        throw;
    }
}

// The item's link is made here and not in the ligacoes table, because the same event also has to
// start the four amounts at zero.
void TDMRegrasFiscais::NTIAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    ligaAoPai(ds, "NTF_CODIGO", dm.NTF, "NTF_CODIGO");
    for (const char *campo :
         {"NTI_CREDSIMPLES_ALIQUOTA", "NTI_CREDSIMPLES_VALOR", "NTI_RETICMS_BASE", "NTI_RETICMS_VALOR"})
        campoFiscal(ds, campo).setAsFloat(0);
}

void TDMRegrasFiscais::NTCAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    ligaAoPai(ds, "NTF_CODIGO", dm.NTF, "NTF_CODIGO");
    // The letter takes the number after the invoice's last one: with NTF_CARTACORSEQ at 2 it gets
    // 3. The invoice's counter is not raised here, and without a current invoice the sequence
    // stays unset.
    if (dm.NTF.Active() && !dm.NTF.IsEmpty())
        campoFiscal(ds, "NTC_SEQ").setAsInteger(campoFiscal(dm.NTF, "NTF_CARTACORSEQ").AsInteger() + 1);
}

void TDMRegrasFiscais::NINAfterInsert(TDM &, vxdb::DataSet &ds)
{
    campoFiscal(ds, "NIN_EXECUTADO").setAsInteger(1);
}

void TDMRegrasFiscais::NMDBeforePost(TDM &, vxdb::DataSet &ds)
{
    // A key copied in groups, such as "1234 5678", is stored as "12345678". Only the plain space
    // is removed; other separators stay.
    campoFiscal(ds, "NMD_CHAVE").setAsString(textoFiscal(ds, "NMD_CHAVE").remove(QLatin1Char(' ')));
}

void TDMRegrasFiscais::NTINAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    // This row is tied to the invoice by its access key, not by its code, so an invoice without a
    // key leaves the field for the user to fill.
    if (dm.NTF.Active() && !dm.NTF.IsEmpty() && !textoFiscal(dm.NTF, "NTF_CHAVE").isEmpty())
        campoFiscal(ds, "NTIN_CHAVE").setAsString(textoFiscal(dm.NTF, "NTF_CHAVE"));
    // A step of 1 takes a fresh lot number at insert time. An insert cancelled afterwards does not
    // give it back, so gaps in the lots are normal.
    campoFiscal(ds, "NTIN_LOTE")
        .setAsInteger(VXDBManager()->GenID(QStringLiteral("GEN_NOTASFISCAIS_LOTE"), 1));
}

// The comparison is made directly, without documentoInvalido, so a blank number gets no exemption
// here.
void TDMRegrasFiscais::NTINBeforePost(TDM &, vxdb::DataSet &ds)
{
    const QString numero = textoFiscal(ds, "NTIN_CPFCNPJ");
    if (CalculaCnpjCpf(numero) != numero)
        TDM::RecusarNoCampo(QStringLiteral("Erro"), QStringLiteral("CPF/CNPJ Inválido !"),
                            QStringLiteral("NTIN_CPFCNPJ"));
}

void TDMRegrasFiscais::NFSBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.NFSBeforePost"), traceDMFiscais(3));
    // The number is taken at the post and not at the insert, so a record abandoned before saving
    // uses none. Only a NULL counts as missing; a number already there is kept on later posts.
    if (campoFiscal(ds, "NFS_IDENTIFICACAORPS_NUMERO").IsNull())
        campoFiscal(ds, "NFS_IDENTIFICACAORPS_NUMERO")
            .setAsInteger(VXDBManager()->GenID(QStringLiteral("GEN_NOTASERV_NUMERO"), 1));
    // Here 0 means that the taxes are computed. Any other value blanks the text, so an invoice
    // switched over does not keep the figures of an earlier save, and the rest of the rule is
    // skipped.
    if (campoFiscal(ds, "NFS_CALCULAIMPOSTO").AsInteger() != 0) {
        campoFiscal(ds, "NFS_IMPOSTOSIBPT").setAsString(QString());
        return;
    }
    if (!dm.REG.Active())
        dm.REG.Open();
    const QString uf = textoFiscal(dm.REG, "REG_UF");
    const int nota = campoFiscal(ds, "NFS_CODIGO").AsInteger();
    // The service rows and types are read apart: the screens' own
    // datasets of rows and types keep what they show.
    std::vector<std::pair<QVariant, double>> linhas;
    {
        // The rows are copied into memory inside this block, so the query is gone before soma
        // opens its own for each of them.
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(QStringLiteral("SELECT NST_CODIGO, NSI_VALORSERVICOS FROM NOTASERVITENS WHERE NFS_CODIGO = "
                                ":NOTA ORDER BY NSI_CODIGO"));
        q.ParamByName(QStringLiteral("NOTA")).setAsInteger(nota);
        q.Open();
        for (; !q.Eof(); q.Next())
            linhas.emplace_back(q.Fields(0).Value(), q.Fields(1).AsFloat());
    }
    // The routines share running totals, so the order is fixed: clear them, add each value, then
    // ask for the text. Without the clearing, the taxes of the invoice saved before would be added
    // to this one.
    rotinaFiscal(QStringLiteral("TDM.ZerarTotaisIBPT"));
    // The taxes of a service type on a value, added to the totals.
    auto soma = [&](const QVariant &tipo, double valor) {
        // Looks up the type's NST_CODIGOIBGE code. An unknown type still sends its value, with an
        // empty code, and leaves the treatment to the routine.
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(QStringLiteral("SELECT NST_CODIGOIBGE FROM NOTASERVTABS WHERE NST_CODIGO = :TIPO"));
        q.ParamByName(QStringLiteral("TIPO")).setValue(tipo);
        q.Open();
        rotinaFiscal(QStringLiteral("TDM.CalcularTributosIBPT"),
                     {{QStringLiteral("Codigo"), q.IsEmpty() ? QString() : q.Fields(0).AsString()},
                      {QStringLiteral("Valor"), valor},
                      {QStringLiteral("UF"), uf}});
    };
    // An invoice without service rows, such as one being saved for the first time, is computed
    // from its own type and value. With rows of 100 and 50 the routine is called for 100 and for
    // 50, and the value on the invoice itself is not used.
    if (linhas.empty()) {
        soma(campoFiscal(ds, "NST_CODIGO").Value(),
             campoFiscal(ds, "NFS_SERVICO_VALORES_VALORSERVIC").AsFloat());
    } else {
        // Each row's taxes on its own value: the invoice's value once per
        // row would count the taxes as many times as there are rows.
        for (const auto &[tipo, valor] : linhas)
            soma(tipo, valor);
    }
    // Asked for only after all values have been added. Where the fiscal routines are not
    // registered, the map has no "Texto" and the field becomes empty.
    campoFiscal(ds, "NFS_IMPOSTOSIBPT")
        .setAsString(rotinaFiscal(QStringLiteral("TDM.TextoTributosAproximados"))
                         .value(QStringLiteral("Texto"))
                         .toString());
}

void TDMRegrasFiscais::NFSAfterPost(TDM &dm, vxdb::DataSet &ds)
{
    // The totals are worked out by the procedure in the database, after the row has been stored;
    // the refresh then brings them into the dataset on screen.
    VXDBManager()->ExecuteScript(QStringLiteral("EXECUTE PROCEDURE SP_TOTAISNOTASERVICO(%1)")
                                     .arg(campoFiscal(ds, "NFS_CODIGO").AsInteger()),
                                 false);
    dm.NFS.Refresh();
}

void TDMRegrasFiscais::NSDBeforePost(TDM &, vxdb::DataSet &ds)
{
    // Cleaned and written back first, so the check and the stored value use the same form. A blank
    // reference is accepted.
    const QString numero = TDM::LimpaCPF(textoFiscal(ds, "NSD_CPFCNPJREFERENCIA"));
    campoFiscal(ds, "NSD_CPFCNPJREFERENCIA").setAsString(numero);
    if (documentoInvalido(numero))
        TDM::RecusarNoCampo(QStringLiteral("Erro"), QStringLiteral("CPF/CNPJ Inválido !"),
                            QStringLiteral("NSD_CPFCNPJREFERENCIA"));
}

void TDMRegrasFiscais::MDFAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    // A code that is already acceptable stays. A new row that still has 0, or one of the refused
    // patterns, gets a drawn code.
    if (TDM::CodigoChaveInaceitavel(campoFiscal(ds, "MDF_CMDF").AsInteger()))
        campoFiscal(ds, "MDF_CMDF").setAsInteger(TDM::SortearCodigoChave());
    if (!dm.REG.Active())
        dm.REG.Open();
    // The loading place starts as the company's own city and state, in the form "city/UF"; both
    // fields can still be changed before the post.
    const QString uf = textoFiscal(dm.REG, "REG_UF");
    campoFiscal(ds, "MDF_UFINI").setAsString(uf);
    campoFiscal(ds, "MDF_INFMUNCARREGA")
        .setAsString(textoFiscal(dm.REG, "REG_CIDADE") + QLatin1Char('/') + uf);
    if (!dm.CFG.Active())
        dm.CFG.Open();
    campoFiscal(ds, "MDF_SERIE").setValue(dm.CFG.FieldByName(QStringLiteral("CFG_MDFE_SERIE")).Value());
    campoFiscal(ds, "MDF_VERSAO").setValue(dm.CFG.FieldByName(QStringLiteral("CFG_MDFE_VERSAO")).Value());
    // The identifier is given at insert, not at post, because documents, insurance and the other
    // child rows copy MDF_UUID from the current manifest as their link.
    campoFiscal(ds, "MDF_UUID").setAsString(GetGUID(true));
}

void TDMRegrasFiscais::MDFBeforePost(TDM &dm, vxdb::DataSet &ds)
{
    const QString chave = textoFiscal(ds, "MDF_UUID");
    // Counts the documents of one type in the database, not in the dataset on screen, so the
    // totals show what was stored when the manifest is posted. A document added later enters them
    // at the manifest's next post.
    auto conta = [&](int tipo) {
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(QStringLiteral("SELECT COUNT(MDI_UUID) AS CONTA FROM MDFE_INFDOC WHERE MDI_INT_TIPO = :TIPO "
                                "AND MDF_UUID = :CHAVE"));
        q.ParamByName(QStringLiteral("TIPO")).setAsInteger(tipo);
        q.ParamByName(QStringLiteral("CHAVE")).setAsString(chave);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    // The type numbers follow the counting fields: 2 counts towards QNFE, 3 towards QMDFE and 1
    // towards QCTE. Swapping them would still post, but with wrong totals.
    campoFiscal(ds, "MDF_TOT_QNFE").setAsInteger(conta(2));
    campoFiscal(ds, "MDF_TOT_QMDFE").setAsInteger(conta(3));
    campoFiscal(ds, "MDF_TOT_QCTE").setAsInteger(conta(1));
}

void TDMRegrasFiscais::MDIBeforePost(TDM &, vxdb::DataSet &ds)
{
    const QString cidade = textoFiscal(ds, "MDI_XMUNDESCARGA");
    const QString uf = textoFiscal(ds, "MDI_INT_UFDESCARGA");
    // The unloading city's code is worked out again at each post, so it follows a change of city
    // or state.
    const QString codigo = GetMunicipioIBGE(cidade, uf);
    bool numero = false;
    const int ibge = codigo.toInt(&numero);
    if (!numero) {
        // The old code is cleared before the refusal, so a row corrected later cannot keep the
        // code of the previous city beside the new name. No field name is given, since either the
        // city or the state may be wrong. The assignment after this block relies on the refusal
        // not returning; otherwise it would store 0.
        campoFiscal(ds, "MDI_CMUNDESCARGA").Clear();
        TDM::RecusarNoCampo(QStringLiteral("Erro"),
                            QStringLiteral("A cidade ") + cidade + QStringLiteral(" ou uf ") + uf +
                                QStringLiteral(" é(são) inválida(s), por favor corrija para prosseguir!"),
                            QString());
    }
    campoFiscal(ds, "MDI_CMUNDESCARGA").setAsInteger(ibge);
}

void TDMRegrasFiscais::MDSBeforePost(TDM &, vxdb::DataSet &ds)
{
    // Both numbers are optional and checked as typed, without being cleaned or rewritten; the
    // person responsible is checked before the insurer, so only the first wrong one is shown.
    if (documentoInvalido(textoFiscal(ds, "MDS_CNPJCPF")))
        TDM::RecusarNoCampo(QStringLiteral("Erro"), QStringLiteral("CPF/CNPJ do responsável inválido !"),
                            QStringLiteral("MDS_CNPJCPF"));
    if (documentoInvalido(textoFiscal(ds, "MDS_INFSEG_CNPJ")))
        TDM::RecusarNoCampo(QStringLiteral("Erro"), QStringLiteral("CNPJ da seguradora inválido !"),
                            QStringLiteral("MDS_INFSEG_CNPJ"));
}

void TDMRegrasFiscais::SATAfterInsert(TDM &dm, vxdb::DataSet &ds)
{
    campoFiscal(ds, "SAT_INTER_TESTE").setAsInteger(1);
    campoFiscal(ds, "SAT_INTER_CANCELADA").setAsInteger(0);
    // The sale's register code comes from the open register through GetCodigoPDVAberto, not from a
    // parent dataset, so it is set here and has no row in the ligacoes table.
    campoFiscal(ds, "PDV_CODIGO").setAsInteger(dm.GetCodigoPDVAberto());
}

void TDMRegrasFiscais::SATAfterPost(TDM &, vxdb::DataSet &ds)
{
    // Keeps the posts that the tax routines make on the sale from starting the computation again.
    if (!tributosEmCalculo())
        rotinaFiscal(QStringLiteral("CarregaLeiImpostoNoSAT"),
                     {{QStringLiteral("SAT_CODIGO"), campoFiscal(ds, "SAT_CODIGO").AsInteger()}});
}

void TDMRegrasFiscais::SAPAfterDelete(TDM &dm, vxdb::DataSet &ds)
{
    TraceExec(QStringLiteral("TDM.SAPAfterDelete"), traceDMFiscais(4));
    // After the delete the dataset stands on another item of the sale. If none is left there is
    // nothing to number, and no row to read the sale's code from.
    if (!ds.Active() || ds.IsEmpty())
        return;
    // Read before SAP is opened again below: ds is that same dataset, and its current row is lost
    // on reopening.
    const int venda = campoFiscal(ds, "SAT_CODIGO").AsInteger();
    if (venda == 0)
        return;
    // The items left are numbered again from 1, all or none.
    vxdb::UnitOfWork work(dm.DBTrans);
    // Opened in the order of the old numbers, so the items keep their sequence and only the gap
    // closes: 1, 3, 4 becomes 1, 2, 3.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("SAP"),
                               QStringLiteral("WHERE SAT_CODIGO = :VENDA ORDER BY SAP_NITEM"), 0,
                               {{QStringLiteral("VENDA"), venda}});
    int item = 0;
    for (dm.SAP.First(); !dm.SAP.Eof(); dm.SAP.Next()) {
        dm.SAP.Edit();
        campoFiscal(dm.SAP, "SAP_NITEM").setAsInteger(++item);
        // A failed post cancels the edit, so the dataset is not left in edit state, and then
        // leaves the method without reaching the commit at the end.
        try {
            dm.SAP.Post();
        } catch (...) {
            dm.SAP.Cancel();
            throw;
        }
    }
    // Reached only when every item was posted; this single commit is what makes the new numbering
    // whole.
    work.CommitRetaining();
}

void TDMRegrasFiscais::XMLBeforePost(TDM &, vxdb::DataSet &ds)
{
    // Only a missing identifier is created, so posting the same document again keeps the one it
    // had.
    if (textoFiscal(ds, "XML_UUID").isEmpty())
        campoFiscal(ds, "XML_UUID").setAsString(GetGUID(true));
}

void TDM::InstallRegrasFiscais()
{
    // ---- links of the child rows to their parents ----
    const struct
    {
        // Each row names the child, the key and the parent; the key has the same field name on
        // both sides. The links can form a chain, as from MDF to MDI, from MDI to MDT and from MDT
        // to MDC and MDP, and each level copies only from the one directly above it.
        TDMDataSet *filho;
        const char *campo;
        TDMDataSet *pai;
    } ligacoes[] = {
        {&NFO, "NTF_CODIGO", &NTF}, {&NFP, "NTF_CODIGO", &NTF}, {&NRE, "NTF_CODIGO", &NTF},
        {&NIR, "NTI_CODIGO", &NTI}, {&NCO, "NTI_CODIGO", &NTI}, {&NSI, "NFS_CODIGO", &NFS},
        {&NSP, "NFS_CODIGO", &NFS}, {&NSD, "NFS_CODIGO", &NFS}, {&MDI, "MDF_UUID", &MDF},
        {&MDR, "MDF_UUID", &MDF},   {&MDS, "MDF_UUID", &MDF},   {&MDT, "MDI_UUID", &MDI},
        {&MDC, "MDT_UUID", &MDT},   {&MDP, "MDT_UUID", &MDT},   {&SAP, "SAT_CODIGO", &SAT},
        {&SAG, "SAT_CODIGO", &SAT},
    };
    for (const auto &l : ligacoes) {
        // Parent and field name are copied out of the row, because the table is local and gone by
        // the time the event fires. What they point to lasts: a dataset of this module and a
        // string literal.
        const vxdb::DataSet *pai = l.pai;
        const char *campo = l.campo;
        // This assignment replaces whatever handler AfterInsert had. No dataset has an AfterInsert
        // in both this table and the rules below, and it should stay so; a child that needs more
        // than the link gets its own rule with ligaAoPai inside, as NTI does.
        l.filho->AfterInsert = [pai, campo](vxdb::DataSet &ds) { ligaAoPai(ds, campo, *pai, campo); };
    }

    // ---- the documents' own rules ----
    using R = TDMRegrasFiscais;
    // Child rows such as NSD, MDI, MDS and SAP appear in both tables, but for different events:
    // the link at insert above, their checks or renumbering here.
    static const TDMRegraDeEvento regras[] = {
        // ---- invoices ----
        {&TDM::NTF, &vxdb::DataSet::AfterInsert, R::NTFAfterInsert},
        {&TDM::NTF, &vxdb::DataSet::BeforePost, R::NTFBeforePost},
        {&TDM::NTF, &vxdb::DataSet::AfterPost, R::NTFAfterPost},
        {&TDM::NTI, &vxdb::DataSet::AfterInsert, R::NTIAfterInsert},
        {&TDM::NTC, &vxdb::DataSet::AfterInsert, R::NTCAfterInsert},
        {&TDM::NIN, &vxdb::DataSet::AfterInsert, R::NINAfterInsert},
        {&TDM::NMD, &vxdb::DataSet::BeforePost, R::NMDBeforePost},
        {&TDM::NTIN, &vxdb::DataSet::AfterInsert, R::NTINAfterInsert},
        {&TDM::NTIN, &vxdb::DataSet::BeforePost, R::NTINBeforePost},
        // ---- service invoices ----
        {&TDM::NFS, &vxdb::DataSet::BeforePost, R::NFSBeforePost},
        {&TDM::NFS, &vxdb::DataSet::AfterPost, R::NFSAfterPost},
        {&TDM::NSD, &vxdb::DataSet::BeforePost, R::NSDBeforePost},
        // ---- transport manifests ----
        {&TDM::MDF, &vxdb::DataSet::AfterInsert, R::MDFAfterInsert},
        {&TDM::MDF, &vxdb::DataSet::BeforePost, R::MDFBeforePost},
        {&TDM::MDI, &vxdb::DataSet::BeforePost, R::MDIBeforePost},
        {&TDM::MDS, &vxdb::DataSet::BeforePost, R::MDSBeforePost},
        // ---- SAT sales ----
        {&TDM::SAT, &vxdb::DataSet::AfterInsert, R::SATAfterInsert},
        {&TDM::SAT, &vxdb::DataSet::AfterPost, R::SATAfterPost},
        {&TDM::SAP, &vxdb::DataSet::AfterDelete, R::SAPAfterDelete},
        // ---- archive of generated XML ----
        {&TDM::XML, &vxdb::DataSet::BeforePost, R::XMLBeforePost},
    };
    InstalarRegras(*this, regras);

    // The invoice leaves its origins free in the delete's own unit of work,
    // so the unlinking and the delete are written together or not at all.
    NTF.OnDeleteRecord = [this, anterior = NTF.OnDeleteRecord](vxdb::DataSet &ds) {
        // The handler in place before is captured while this one is being built, so it is the old
        // one and not this function calling itself. It runs first, and may be empty, hence the
        // test.
        if (anterior)
            anterior(ds);
        const int nota = campoFiscal(ds, "NTF_CODIGO").AsInteger();
        for (const char *tabela :
             {"VENDASITENS", "VENDAS", "ORDEMSERVITENS", "ORDEMSERV", "LOCACAOITENS", "LOCACAO"}) {
            // Sets NTF_CODIGO to 0 in each of the six tables of sales, service orders and rentals,
            // items as well as headers, so none keeps pointing at a deleted invoice and they can
            // be invoiced again. An error in any update leaves through the delete.
            vxdb::Query q(&BaseDados, &DBTrans);
            // A table name cannot be bound as a parameter, so it is put into the text from the
            // fixed list above, while the invoice's code is bound.
            q.setSQL(QStringLiteral("UPDATE %1 SET NTF_CODIGO = 0 WHERE NTF_CODIGO = :NOTA")
                         .arg(QLatin1String(tabela)));
            q.ParamByName(QStringLiteral("NOTA")).setAsInteger(nota);
            q.ExecSQL();
        }
    };
}
