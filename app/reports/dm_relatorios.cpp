// The reports of the case grids that the framework does not print by itself:
// the data case's after-report handler, the address and service-order labels,
// and the delivery commands and address label of the pending-deliveries grid.
// Everything printed here goes through the registry of entry points: what is
// not installed prints nothing (a window shows the placeholder).
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "bibglobal.h"
#include "inicio.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/currency.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_rel_lista.h"
#include "vx_trataerros.h"

#include <QScopeGuard>
#include <QVariantMap>

#include <cmath>

namespace {

// Trace tags for TraceExec, picked by position. The table has seven entries and no bounds check,
// so n must stay within 0 to 6; callers pass constants.
const char *traceRelatorios(int n)
{
    static const char *const tags[] = {"DMREL0", "DMREL1", "DMREL2", "DMREL3", "DMREL4", "DMREL5", "DMREL6"};
    return tags[n];
}

// For columns the report can't do without. A column that may be missing from the dataset is looked
// up with FindField instead, as codigoRel does.
vxdb::Field &campoRel(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

// Gives the key of the current row, or 0 when the dataset is closed or has no such column. The
// report functions below read 0 as "nothing selected", so a real record must not have the code 0.
int codigoRel(vxdb::DataSet &ds, const char *chave)
{
    // The closed test comes first, so a grid that was not opened yields 0 before any field is
    // touched.
    if (!ds.Active())
        return 0;
    vxdb::Field *f = ds.FindField(QLatin1String(chave));
    return f ? f->AsInteger() : 0;
}

// Shows the refusal; the caller returns at once.
void erroRel(const char *mensagem)
{
    // The messages are accented UTF-8 literals, hence fromUtf8 and not the Latin-1 conversion used
    // for column names.
    MsgErro(QStringLiteral("Erro"), QString::fromUtf8(mensagem));
}

QString arquivoImpressaoRel()
{
    return ArquivoImpressao();
}

// Reads a number from the GERAL section of the print settings, with padrao handed over as the
// default. Stored text that is not a number comes out of toInt as 0, not as padrao.
int configImpressaoRel(const char *chave, int padrao)
{
    return LoadConfigFile(arquivoImpressaoRel(), QStringLiteral("GERAL"), QLatin1String(chave), padrao).toInt();
}

// A merged document template of the kind, named by the chosen report.
void documentoRel(const char *tipo, const QString &nome)
{
    // The kind may carry accents (LOCAÇÃO, FUNCIONÁRIO), so it is decoded as UTF-8. The report's
    // name is sent twice, as the window's title argument and as the value Nome.
    QVariantMap valores{{QStringLiteral("Tipo"), QString::fromUtf8(tipo)}, {QStringLiteral("Nome"), nome}};
    entrypoints::OpenWindowWith(QStringLiteral("TDM.ExecuteDocumento"), nome, valores);
}

// The open instalments of a closed movement paid in instalments; Tipo "CAR"
// becomes the booklet of the configured format.
bool parcelamentoRel(vxdb::DataSet &ds, const char *prefixo, int codigo, const QString &tipo,
                     const char *mensagem)
{
    // The prefix picks the columns of the movement's own table: "VEN" reads VEN_PARCELADO and
    // VEN_PAGO, "OSE" and "LOC" their counterparts.
    const QString p = QLatin1String(prefixo);
    // Any amount other than zero in the _PARCELADO column counts as paid in instalments; together
    // with _PAGO equal to 0 it lets the print go on. Either test failing shows the caller's
    // message and returns false.
    const bool parcelado = ds.FieldByName(p + QStringLiteral("_PARCELADO")).AsCurrency() != rtl::Currency();
    const bool aberta = ds.FieldByName(p + QStringLiteral("_PAGO")).AsInteger() == 0;
    if (!parcelado || !aberta) {
        erroRel(mensagem);
        return false;
    }
    // Only CAR depends on the settings: MODELOVENDA 3 turns it into CAR_CUP, any other value into
    // CAR_A4. BOL and PRO go through unchanged.
    QString kind = tipo;
    if (kind == QLatin1String("CAR"))
        kind = configImpressaoRel("MODELOVENDA", 0) == 3 ? QStringLiteral("CAR_CUP") : QStringLiteral("CAR_A4");
    // The first argument joins prefix and code, so sale 120 is sent as "VEN120"; the bare code
    // follows it.
    entrypoints::RunPrint(QStringLiteral("ImprimirParcelamento"),
                          {p + QString::number(codigo), codigo, kind});
    return true;
}

// The change voucher: the meal-ticket payment above the movement's total.
void contraValeRel(vxdb::DataSet &ds, const char *prefixo, rtl::Currency total, const char *rotina,
                   const char *mensagem)
{
    // Worked example: a ticket of 50.00 against a total of 42.50 prints a voucher of 7.50 for the
    // contact in CON_CODIGO.
    const rtl::Currency ticket = ds.FieldByName(QLatin1String(prefixo) + QStringLiteral("_TICKET")).AsCurrency();
    // Equal amounts are refused too, so a voucher of zero is not printed.
    if (!(ticket > total)) {
        erroRel(mensagem);
        return;
    }
    // The subtraction is done in Currency and turned into a double at the very end, which keeps
    // binary rounding out of the difference.
    entrypoints::RunPrint(QLatin1String(rotina),
                          {campoRel(ds, "CON_CODIGO").AsInteger(), (ticket - total).toDouble()});
}

// The price a label shows: the promotional one while the promotion lasts.
rtl::Currency precoEtiquetaRel(vxdb::DataSet &pro)
{
    // An empty PRO_DATAPROMO gives an invalid date, and the product then keeps its normal price
    // PRO_VALOR1.
    const QDate fim = campoRel(pro, "PRO_DATAPROMO").AsDate();
    // The last day is included: a promotion ending today still gives PRO_VALORPROMO, and from
    // tomorrow on the label shows PRO_VALOR1.
    if (fim.isValid() && fim >= QDate::currentDate())
        return campoRel(pro, "PRO_VALORPROMO").AsCurrency();
    return campoRel(pro, "PRO_VALOR1").AsCurrency();
}

// Adds one label row to eti from the current row of pro. With completa the category, sector and
// manufacturer go along; with comNormal the undiscounted price is stored beside the one to show,
// so a layout can print both. The label table must be open, which esvaziarRel sees to.
void linhaEtiquetaRel(vxdb::DataSet &eti, vxdb::DataSet &pro, bool completa, bool comNormal)
{
    eti.Append();
    for (const char *c : {"PRO_CODBARRAS", "PRO_NOME", "PRO_UNIDADE"})
        campoRel(eti, c).setAsString(campoRel(pro, c).AsString());
    // These three are looked up with FindField because pro may have been opened without them; a
    // missing column leaves the label's own column as Append made it.
    if (completa)
        for (const char *c : {"PRO_CATEGORIA", "PRO_SETOR", "PRO_FABRICANTE"})
            if (vxdb::Field *f = pro.FindField(QLatin1String(c)))
                campoRel(eti, c).setAsString(f->AsString());
    campoRel(eti, "PRO_VALOR").setAsCurrency(precoEtiquetaRel(pro));
    if (comNormal)
        campoRel(eti, "PRO_VALORNORMAL").setAsCurrency(campoRel(pro, "PRO_VALOR1").AsCurrency());
    eti.Post();
}

// One row per whole unit of the product's stock.
void linhasEstoqueRel(vxdb::DataSet &eti, vxdb::DataSet &pro)
{
    // Counts down from the stock and stops below one: 3.7 gives rows at 3.7, 2.7 and 1.7, so three
    // labels. A stock of 0.5, zero or a negative one gives none.
    for (double resta = campoRel(pro, "PRO_ESTOQUE").AsFloat(); resta >= 1; resta -= 1)
        linhaEtiquetaRel(eti, pro, false, true);
}

// Leaves the label table open and empty, ready for the next Append. Without it the labels of an
// earlier run would be printed again with the new ones.
void esvaziarRel(vxdb::DataSet &ds)
{
    if (!ds.Active())
        ds.Open();
    // Starts at the top and deletes the current row until none is left; the loop ends because each
    // Delete removes a row, so no Next is needed.
    ds.First();
    while (!ds.IsEmpty())
        ds.Delete();
}

// Opens the label window over the rows already placed in DMTemp->ETI, so the table has to be
// filled before the call. One flag feeds both values: a personalised run also skips the choice of
// model.
void telaEtiquetasRel(bool personalizada)
{
    QVariantMap valores{{QStringLiteral("PularModelo"), personalizada},
                        {QStringLiteral("Personalizada"), personalizada}};
    entrypoints::OpenWindowWith(QStringLiteral("TFrmAux_Etiquetas"), QStringLiteral("Impressão de Etiquetas"),
                                valores);
}

} // namespace

void TDM::InstallRelatorios()
{
    // Replaces the handler that DataCase calls after a report is chosen. The lambda holds this, so
    // it must not be called once this TDM is gone.
    DataCase.OnAfterReport = [this](const QString &id, int indice, const QString &nome) {
        DataCaseAfterReport(id, indice, nome);
    };
    // No capture is needed: the handler is static and works only on the dataset it is given.
    CORCalcFields = [](vxdb::DataSet &d) { CORCalcFieldsEvent(d); };
}

// ---- address label of the correspondence -----------------------------------------

QString TDM::EtiquetaCorrespondencia(const QString &Nome, const QString &Endereco, const QString &Numero,
                                     const QString &Complemento, const QString &Bairro, const QString &Cidade,
                                     const QString &UF, const QString &CEP)
{
    // Line feed before carriage return: the label engine splits on either.
    const QString sep = QStringLiteral("\n\r");
    // Parts that are blank after trimming are left out with their separator, so the label has no
    // gaps in the address. The values themselves are added untrimmed.
    QString t = Endereco;
    // The number is the one part that leaves a mark when blank: "Rua A" without a number becomes
    // "Rua A, s/n", with 10 it becomes "Rua A, 10".
    t += Numero.trimmed().isEmpty() ? QStringLiteral(", s/n") : QStringLiteral(", ") + Numero;
    if (!Complemento.trimmed().isEmpty())
        t += QStringLiteral(", ") + Complemento;
    if (!Bairro.trimmed().isEmpty())
        t += sep + Bairro;
    if (!Cidade.trimmed().isEmpty())
        t += sep + Cidade;
    // The state gets no line of its own; it is joined by a slash to whatever line came last,
    // normally the city.
    if (!UF.trimmed().isEmpty())
        t += QStringLiteral("/") + UF;
    if (!CEP.trimmed().isEmpty())
        t += sep + QStringLiteral("CEP: ") + CEP;
    // Two separators leave an empty line under the name. With every part filled the text has six
    // lines: name, blank, street, district, city with state, CEP. That matches the six lines laid
    // out in EtiquetaEndereco.
    return Nome + sep + sep + t;
}

// Fills the calculated column CETIQUETA, which EtiquetaEndereco later prints for the COR grid.
void TDM::CORCalcFieldsEvent(vxdb::DataSet &DataSet)
{
    // A column missing from the query reads as an empty string, which EtiquetaCorrespondencia
    // treats like a blank part, instead of stopping the calculation of the row.
    auto t = [&DataSet](const char *c) {
        vxdb::Field *f = DataSet.FindField(QLatin1String(c));
        return f ? f->AsString() : QString();
    };
    DataSet.FieldByName(QStringLiteral("CETIQUETA"))
        .setAsString(EtiquetaCorrespondencia(t("CON_NOME"), t("COR_ENDERECO"), t("COR_ENDNUMERO"),
                                             t("COR_COMPLEMENTO"), t("COR_BAIRRO"), t("COR_CIDADE"),
                                             t("COR_UF"), t("COR_CEP")));
}

// ---- labels -------------------------------------------------------------------------

void TDM::EtiquetaEndereco(vxdb::DataSet &DataSet, const QString &Campo)
{
    // Prints one label per row of the dataset, taking the whole text from the column Campo. The
    // label run has three steps that must keep this order: start with the layout, one addval per
    // label, then end.
    TraceExec(QStringLiteral("TDM.EtiquetaEndereco"), traceRelatorios(1));
    // Six layout lines named DETALHES0 to DETALHES5. The values below are matched by these names,
    // so both loops have to agree on them.
    QStringList layout{QStringLiteral("[9][N][E][DETALHES0]")};
    for (int i = 1; i <= 5; ++i)
        layout << QStringLiteral("[8][N][E][DETALHES%1]").arg(i);
    entrypoints::RunPrint(QStringLiteral("etiqueta_imprimirstart"), {layout.join(QLatin1Char('\n')), 0, true});
    // Keeps the grid on screen from following the walk through the rows.
    DataSet.DisableControls();
    {
        // Restores the controls when the block is left, also when a print call or a field read
        // throws; otherwise the grid would stay frozen.
        auto religar = qScopeGuard([&DataSet] { DataSet.EnableControls(); });
        if (DataSet.Active()) {
            DataSet.First();
            while (!DataSet.Eof()) {
                QString texto = DataSet.FieldByName(Campo).AsString();
                // Brings every mix of line ends down to a single line feed. The pair "\n\r\n\r"
                // after the name first turns into "\n\n\r" and then into "\n\n", so exactly one
                // empty line remains. Handling the lone carriage return earlier would split each
                // pair into two breaks.
                texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                texto.replace(QLatin1String("\n\r"), QLatin1String("\n"));
                texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                QStringList linhas = texto.split(QLatin1Char('\n'));
                // Short texts are filled up with empty lines so that each of the six layout names
                // gets a value. A longer text is not cut: its seventh line goes out as DETALHES6,
                // a name the layout does not have.
                while (linhas.size() < 6)
                    linhas << QString();
                QStringList valores;
                for (int i = 0; i < linhas.size(); ++i)
                    valores << QStringLiteral("DETALHES%1=").arg(i) + linhas[i];
                entrypoints::RunPrint(QStringLiteral("etiqueta_imprimiraddval"), {valores});
                DataSet.Next();
            }
        }
    }
    // Sent also when the dataset was closed or empty, so a run that was started is closed in those
    // cases too.
    entrypoints::RunPrint(QStringLiteral("etiqueta_imprimirend"), {false});
}

// Prints Quantidade equal labels for the current service order. Zero or a negative number sends
// start and end with no label in between.
void TDM::EtiquetaOS(int Quantidade)
{
    TraceExec(QStringLiteral("TDM.EtiquetaOS"), traceRelatorios(2));
    const QString layout = QStringLiteral("[9][N][E][NUMERO]\n[8][N][E][DATA]\n[8][N][E][CLIENTE]");
    entrypoints::RunPrint(QStringLiteral("etiqueta_imprimirstart"), {layout, 0, true});
    // Read once before the loop, so all copies carry the same values.
    const QStringList valores{QStringLiteral("NUMERO=") + campoRel(OSE, "OSE_CODIGO").AsString(),
                              QStringLiteral("DATA=") + campoRel(OSE, "OSE_DATA").AsString(),
                              QStringLiteral("CLIENTE=") + campoRel(OSE, "CON_NOME").AsString()};
    for (int i = 0; i < Quantidade; ++i)
        entrypoints::RunPrint(QStringLiteral("etiqueta_imprimiraddval"), {valores});
    entrypoints::RunPrint(QStringLiteral("etiqueta_imprimirend"), {false});
}

// Fills the label table from the product grid and then opens the label window. Index 9 takes the
// current product, one row per unit in stock; index 10 does the same for every product of the
// grid; any other index gives each product one full row.
void TDM::EtiquetasProdutos(int Indice)
{
    vxdb::DataSet &eti = DMTemp->ETI;
    esvaziarRel(eti);
    {
        PRO.DisableControls();
        eti.DisableControls();
        // Turns both sets of controls back on in the reverse of the order they were turned off,
        // whichever way the block is left.
        auto religar = qScopeGuard([this, &eti] {
            eti.EnableControls();
            PRO.EnableControls();
        });
        if (Indice == 9) {
            if (PRO.Active() && !PRO.IsEmpty())
                linhasEstoqueRel(eti, PRO);
        } else if (PRO.Active()) {
            // Remembers the selected product, since the walk leaves the cursor at the end. The
            // Locate below puts the user back on it; with an empty grid the value is null and the
            // search is skipped.
            const QVariant marca = PRO.FieldByName(QStringLiteral("PRO_CODIGO")).Value();
            PRO.First();
            while (!PRO.Eof()) {
                if (Indice == 10)
                    linhasEstoqueRel(eti, PRO);
                else
                    linhaEtiquetaRel(eti, PRO, true, true);
                PRO.Next();
            }
            if (!marca.isNull())
                PRO.Locate(QStringLiteral("PRO_CODIGO"), marca);
        }
    }
    // Called after the block has closed, so the controls work again by the time the window opens.
    // It opens even if no row was added.
    telaEtiquetasRel(Indice == 1);
}

// Labels for the items of one purchase: index 1 gives one label per item, any other index as many
// as the quantity bought. Walks COI and opens PRO once for each item to get the product's current
// data.
void TDM::EtiquetasCompra(int Indice, int Compra)
{
    vxdb::DataSet &eti = DMTemp->ETI;
    esvaziarRel(eti);
    {
        COI.DisableControls();
        PRO.DisableControls();
        eti.DisableControls();
        // COI is closed before its controls come back, so the grid has no purchase items to draw.
        // The guard covers exceptions as well.
        auto religar = qScopeGuard([this, &eti] {
            if (COI.Active())
                COI.Close();
            eti.EnableControls();
            PRO.EnableControls();
            COI.EnableControls();
        });
        // Items already open for this same purchase are reused; anything else, including those of
        // another purchase, is replaced by a fresh query.
        if (!COI.Active() || codigoRel(COI, "COP_CODIGO") != Compra)
            DataCase.OpenDataSetSQL(QStringLiteral("COI"), QStringLiteral("WHERE COP_CODIGO = :CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), Compra}});
        COI.First();
        while (!COI.Eof()) {
            // Each pass reopens PRO on a single product, so the product list held there before is
            // gone after this report.
            DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), campoRel(COI, "PRO_CODIGO").AsInteger()}});
            // An item whose product no longer exists gets no label, and the walk goes on with the
            // next one.
            if (!PRO.IsEmpty()) {
                // Halves go to the even neighbour, as the till rounds.
                const int vezes = Indice == 1 ? 1 : int(std::nearbyint(campoRel(COI, "COI_QTDE").AsFloat()));
                // With the default rounding mode 2.5 gives 2 labels, 3.5 gives 4 and 0.4 gives
                // none. The normal price is not stored for purchase labels, unlike in
                // EtiquetasProdutos.
                for (int i = 0; i < vezes; ++i)
                    linhaEtiquetaRel(eti, PRO, true, false);
            }
            COI.Next();
        }
    }
    telaEtiquetasRel(false);
}

// ---- recipe and receipts --------------------------------------------------------------

void TDM::ImprimirReceitaRelatorio(int Indice)
{
    // Only products of type 3 are composed and have a recipe; the check comes before MAT is
    // touched, so a refusal leaves the open materials as they were.
    if (campoRel(PRO, "PRO_TIPO").AsInteger() != 3) {
        erroRel("O produto não é composto e você não pode definir receita !");
        return;
    }
    const int produto = campoRel(PRO, "PRO_CODIGO").AsInteger();
    MAT.Close();
    // The product code is an integer turned into text, so joining it into the SQL cannot break the
    // statement. By SQL's rules the filter drops rows marked CUSTO and also those where
    // MAT_QTDEEXT is null.
    MAT.setSelectSQL(QStringLiteral("SELECT MATERIAPRIMA.*, PRO_NOME, PRO_CUSTO, PRO_UNIDADE FROM MATERIAPRIMA\n"
                                    "INNER JOIN PRODUTOS ON (PRODUTOS.PRO_CODIGO = MATERIAPRIMA.MAT_PRODUTO)\n"
                                    "WHERE MATERIAPRIMA.PRO_CODIGO = ") +
                     QString::number(produto) + QStringLiteral("\nAND MATERIAPRIMA.MAT_QTDEEXT <> 'CUSTO'"));
    MAT.Open();
    // This choice leaves the yields to the window, so it returns before the single yield is asked
    // for. The materials are already open at that point.
    if (Indice == 7) {
        QVariantMap valores{{QStringLiteral("Produto"), produto}};
        entrypoints::OpenWindowWith(QStringLiteral("TFrmAux_Receita"),
                                    QStringLiteral("Impressão de Receita c/ Múltiplos Rendimentos"), valores);
        return;
    }
    QVariant resposta;
    // The dialog starts with the product's own yield; cancelling it prints nothing.
    if (!GetValueForm(3, QStringLiteral("Rendimento"), QStringLiteral("Rendimento"),
                      campoRel(PRO, "PRO_RENDIMENTO").AsFloat(), resposta))
        return;
    const double rendimento = resposta.toDouble();
    // Written as a negation so that NaN is refused together with zero and negative values. An
    // answer that is not a number converts to 0 and stops here too.
    if (!(rendimento > 0))
        return;
    // Kept in the data module as well as passed to the routine; it has to be set before the print
    // starts.
    RendimentoReceita = rendimento;
    // The two flags follow from the index: 3 gives true and false, 4 false and false, 5 true and
    // true, 6 false and true.
    entrypoints::RunPrint(QStringLiteral("ImprimirReceitaProduto"),
                          {produto, Indice == 3 || Indice == 5, Indice == 5 || Indice == 6, rendimento});
}

// Prints the receipt of the current cash movement. When the credit is larger, the company is the
// first party and the contact comes after the text; otherwise the roles are swapped and the
// contact's name and document are read from CON.
void TDM::ImprimirReciboCaixaRelatorio(int Indice)
{
    // A movement without a payment date gets today's date on the receipt.
    QDate data = campoRel(CAI, "CAI_PAGAMENTO").AsDate();
    if (!data.isValid())
        data = QDate::currentDate();
    const rtl::Currency credito = campoRel(CAI, "CAI_CREDITO").AsCurrency();
    const rtl::Currency debito = campoRel(CAI, "CAI_DEBITO").AsCurrency();
    const QString historico = campoRel(CAI, "CAI_HISTORICO").AsString();
    if (!REG.Active())
        REG.Open();
    const QString cidadeEmpresa = campoRel(REG, "REG_CIDADE").AsString() + QStringLiteral("/") +
                                  campoRel(REG, "REG_UF").AsString();
    // Equal amounts also take this branch, with a value of 0. A debit of 80.00 with no credit
    // gives 80.00, since the difference is taken the other way round from the customer's case and
    // stays positive.
    if (!(credito > debito)) {
        // A payment to a supplier: the supplier signs the receipt.
        if (Indice == 1) {
            erroRel("Neste formato não é possível impressão de recibo para fornecedores!");
            return;
        }
        DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), campoRel(CAI, "CON_CODIGO").AsInteger()}});
        // CON is needed for the fields passed below and must stay open until the print call
        // returns.
        auto fechar = qScopeGuard([this] { CON.Close(); });
        entrypoints::RunPrint(QStringLiteral("recibo_imprimir"),
                              {campoRel(CON, "CON_NOME").AsString(), campoRel(CON, "CON_CPF").AsString(),
                               cidadeEmpresa, (debito - credito).toDouble(), historico,
                               campoRel(REG, "REG_NOME").AsString(), data, 1, 1});
        return;
    }
    // Index 1 uses a different routine, with a shorter argument list and the FORMATO setting
    // passed as it is.
    if (Indice == 1) {
        entrypoints::RunPrint(QStringLiteral("ImprimirRecibo"),
                              {campoRel(CAI, "CON_NOME").AsString(), historico, (credito - debito).toDouble(), data,
                               configImpressaoRel("FORMATO", 1)});
        return;
    }
    // Here FORMATO is narrowed: 2 and 3 pass through, any other value prints as 1.
    const int formato = configImpressaoRel("FORMATO", 1);
    entrypoints::RunPrint(QStringLiteral("recibo_imprimir"),
                          {campoRel(REG, "REG_NOME").AsString(), campoRel(REG, "REG_CPF").AsString(), cidadeEmpresa,
                           (credito - debito).toDouble(), historico, campoRel(CAI, "CON_NOME").AsString(), data, 1,
                           formato == 2 || formato == 3 ? formato : 1});
}

// Asks for the account and the two dates, runs the stored procedure SP_CAIXAEXTRATO with them and
// prints its rows as a list. Cancelling any of the three dialogs ends it with no message, while a
// blank answer is refused with one.
void TDM::ExtratoCaixaRelatorio()
{
    TraceExec(QStringLiteral("TDM.ExtratoCaixa"), traceRelatorios(3));
    TVXDBManager *m = VXDBManager();
    // Offers the accounts that occur in the cash movements, each once and in order.
    const QString contas = m->GetValueListSQL(
        QStringLiteral("CAI_PLANO"), QStringLiteral("SELECT DISTINCT CAI_PLANO FROM CAIXA ORDER BY CAI_PLANO"));
    QVariant conta;
    if (!GetValueForm(9, QStringLiteral("Conta"), QStringLiteral("Selecione a conta"), QVariant(), conta,
                      contas))
        return;
    if (conta.toString().trimmed().isEmpty()) {
        erroRel("É necessário informar a conta!");
        return;
    }
    QVariant inicio, fim;
    // Suggests the last month: from today's date one month back up to today.
    if (!GetValueForm(1, QStringLiteral("Período - Início"), QStringLiteral("Data inicial"),
                      QDate::currentDate().addMonths(-1), inicio))
        return;
    if (!inicio.toDate().isValid()) {
        erroRel("É necessário informar a data inicial!");
        return;
    }
    if (!GetValueForm(1, QStringLiteral("Período - Fim"), QStringLiteral("Data final"), QDate::currentDate(), fim))
        return;
    if (!fim.toDate().isValid()) {
        erroRel("É necessário informar a data final!");
        return;
    }
    // The account and the period go as parameters, never pasted into the text.
    std::unique_ptr<vxdb::Query> q =
        m->OpenQuery(QStringLiteral("SELECT * FROM SP_CAIXAEXTRATO(:CONTA, :INICIO, :FIM)"), false);
    // All three parameters have to be set before Open, which runs the procedure.
    q->ParamByName(QStringLiteral("CONTA")).setAsString(conta.toString());
    q->ParamByName(QStringLiteral("INICIO")).setAsDate(inicio.toDate());
    q->ParamByName(QStringLiteral("FIM")).setAsDate(fim.toDate());
    q->Open();
    // Declared after q, so it runs before q is destroyed. The query therefore stays open through
    // the whole list, up to rellista_end, and is closed on every way out.
    auto fechar = qScopeGuard([&q] { q->Close(); });
    // Marks the money columns as currency before the list is built; a column the procedure does
    // not return is passed over.
    for (const char *c : {"CREDITO", "DEBITO", "SALDO"})
        if (vxdb::Field *f = q->FindField(QLatin1String(c)))
            f->setCurrency(true);
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    // The list calls depend on their order: start binds the query, setinfo and createfield
    // describe the heading and columns, and end finishes it. The six column figures, 100, 150,
    // 350, 100, 100 and 100, add up to the 900 given here, so a change to one column should keep
    // that sum in step.
    rellista_start(q.get(), 900, false, QStringLiteral("EXTRATO FINANCEIRO"));
    // Gives a heading such as "conta X, período de ... até ...", with both dates written day
    // first.
    rellista_setinfo(QStringLiteral("conta ") + conta.toString() + QStringLiteral(", período de ") +
                         inicio.toDate().toString(fmt) + QStringLiteral(" até ") + fim.toDate().toString(fmt),
                     QString(), QString(), false);
    rellista_createfield(100, QStringLiteral("DATA"), QStringLiteral("DATA"), QString(), QString(), QString(), 0,
                         false, false);
    rellista_createfield(150, QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), QString(), QString(),
                         QString(), 0, false, false);
    rellista_createfield(350, QStringLiteral("HISTORICO"), QStringLiteral("HISTÓRICO"), QString(), QString(),
                         QString(), 0, false, false);
    rellista_createfield(100, QStringLiteral("CREDITO"), QStringLiteral("CRÉDITO"), QStringLiteral(",0.00"), QString(),
                         QString(), 1, false, false);
    rellista_createfield(100, QStringLiteral("DEBITO"), QStringLiteral("DÉBITO"), QStringLiteral(",0.00"), QString(), QString(),
                         1, false, false);
    rellista_createfield(100, QStringLiteral("SALDO"), QStringLiteral("SALDO"), QStringLiteral(",0.00"), QString(), QString(), 1,
                         true, false);
    rellista_end(QString());
}

// ---- the handler ------------------------------------------------------------------

namespace {

// Shared way out for the report functions below; the routine is looked up by name in the registry.
void imprimirRel(const char *rotina, const QVariantList &args)
{
    entrypoints::RunPrint(QLatin1String(rotina), args);
}

// The instalment papers come in threes: the booklet, the boletos, the promissory notes.
QString tipoParcelamentoRel(int n)
{
    // Valid for 0 to 2 only. Each caller subtracts the index of its first instalment report: 5 for
    // sales, 8 for service orders, 4 for rentals.
    static const char *const tipos[] = {"CAR", "BOL", "PRO"};
    return QLatin1String(tipos[n]);
}

// The reports of one case: the grid's report index and the chosen report's name.
using RelatoriosDoCaso = void (*)(TDM &dm, int i, const QString &nome);

void relatoriosNFS(TDM &dm, int i, const QString &)
{
    if (i == 0)
        imprimirRel("NFSeRADU_DANFSE", {codigoRel(dm.NFS, "NFS_CODIGO")});
}

// Prints a stored fiscal document according to its type. The checks go from "no row" through "no
// content" to "not a printable operation", so the user sees the most basic reason first. A type
// other than the four handled below prints nothing.
void relatoriosXML(TDM &dm, int i, const QString &)
{
    if (i != 0)
        return;
    if (campoRel(dm.XML, "XML_UUID").AsString().trimmed().isEmpty())
        return erroRel("Nenhum xml selecionado!");
    // The archive keeps the document's UTF-8 bytes as they came.
    const QString dados = QString::fromUtf8(campoRel(dm.XML, "XML_DADOS").AsBytes());
    if (dados.trimmed().isEmpty())
        return erroRel("O xml não foi gravado!");
    // Only records whose operation is GERAR hold a document that can be printed; the message names
    // the cancellations and events that are refused.
    if (campoRel(dm.XML, "XML_OPERA").AsString() != QLatin1String("GERAR"))
        return erroRel("A função imprimir só pode ser usada na impressão de NF-e, NFC-e, SAT CF-e e MDF-e!\n"
                       "Não é possível imprimir cancelamentos ou outros eventos vinculados.");
    const QString tipo = campoRel(dm.XML, "XML_TIPO").AsString();
    if (tipo == QLatin1String("MDF-e")) {
        // The program's manifest component, which this module cannot
        // reach, takes the stored manifest first.
        QVariantMap v{{QStringLiteral("XML"), dados}};
        // Two steps: the call loads the manifest and is expected to leave it in v under MDFe, and
        // that entry is then handed to the print routine. If the call reports failure, nothing is
        // printed.
        if (entrypoints::RunCall(QStringLiteral("MDFeRADU_CarregarManifesto"), v))
            imprimirRel("radu_imprimirdamdfe", {dm.LogoDanfe, QString(), QString(), v.value(QStringLiteral("MDFe"))});
    } else if (tipo == QLatin1String("NF-e"))
        imprimirRel("radu_imprimirdanfe", {dados, dm.LogoDanfe, campoRel(dm.XML, "XML_PROTOCOLO").AsString()});
    else if (tipo == QLatin1String("NFC-e"))
        imprimirRel("ImprimirDanfeNFCe", {dados});
    else if (tipo == QLatin1String("SAT CF-e"))
        imprimirRel("ImprimirExtratoSAT", {dados});
}

void relatoriosMDF(TDM &dm, int i, const QString &)
{
    static const char *const r[] = {"MDFeRADU_Damdfe", "MDFeRADU_ImprimirCancelamento",
                                    "MDFeRADU_ImprimirEncerramento"};
    // The range test also protects the table lookup, which has three entries.
    if (i >= 0 && i <= 2)
        imprimirRel(r[i], {codigoRel(dm.MDF, "MDF_CODIGO")});
}

void relatoriosSAT(TDM &dm, int i, const QString &)
{
    if (i == 0 || i == 1)
        imprimirRel("SATRADU_Imprimir", {codigoRel(dm.SAT, "SAT_CODIGO"), i == 1});
}

// Indexes 0 and 1 share a routine and differ in its second argument, 1 or 2. Index 4 prints
// address labels for the whole grid, not just the selected contact; from 5 on the choice is a
// document template. Index 2 prints nothing here.
void relatoriosCON(TDM &dm, int i, const QString &nome)
{
    const int c = codigoRel(dm.CON, "CON_CODIGO");
    if (i == 0 || i == 1)
        imprimirRel("RLCartaoCliente", {c, i + 1});
    else if (i == 3)
        imprimirRel("ImprimirFichaCliente", {c});
    else if (i == 4)
        dm.EtiquetaEndereco(dm.CON, QStringLiteral("CENDETIQ"));
    else if (i >= 5)
        documentoRel("CONTATO", nome);
}

void relatoriosFUN(TDM &dm, int i, const QString &nome)
{
    const int c = codigoRel(dm.FUN, "FUN_CODIGO");
    // Negative indexes skip the refusal and match none of the branches, so they end silently.
    if (i >= 0 && c == 0)
        return erroRel("Não há ninguém selecionado para emitir o relatório!");
    // The second receipt is for the previous month. Month and year both come from the shifted
    // date, so in January it asks for month 12 of the year before. addMonths cuts the day to fit,
    // so a long month cannot skip over a short one.
    const QDate hoje = QDate::currentDate();
    if (i == 0)
        imprimirRel("ImprimirReciboCesta", {c, hoje.month(), hoje.year()});
    else if (i == 1)
        imprimirRel("ImprimirReciboCesta", {c, hoje.addMonths(-1).month(), hoje.addMonths(-1).year()});
    else if (i >= 2)
        documentoRel("FUNCIONÁRIO", nome);
}

void relatoriosPRO(TDM &dm, int i, const QString &)
{
    // Indexes 0 and 1 walk the whole grid and so need no selected product; every higher index is
    // refused without one.
    if (i > 1 && codigoRel(dm.PRO, "PRO_CODIGO") == 0)
        return erroRel("Nenhum produto selecionado!");
    if (i == 0 || i == 1 || i == 9 || i == 10)
        dm.EtiquetasProdutos(i);
    else if (i >= 3 && i <= 7)
        dm.ImprimirReceitaRelatorio(i);
}

// The boletos of the movement's contact: emitted only, every one, or every one as PDF.
void boletosCaixaRel(TDM &dm, int i)
{
    const int contato = codigoRel(dm.CAI, "CON_CODIGO");
    // Loads the contact so that its e-mail address can go along with the request; if CON did not
    // open, the address is sent empty.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), contato}});
    QVariantMap v{{QStringLiteral("Modo"), i == 2 ? QStringLiteral("EMITIR") : QStringLiteral("TODOS")},
                  {QStringLiteral("GerarPDF"), i == 4},
                  {QStringLiteral("EmailDestino"),
                   dm.CON.Active() ? campoRel(dm.CON, "CON_MAIL").AsString() : QString()}};
    entrypoints::RunCall(QStringLiteral("TDM.BoletoCentral"), v);
}

void relatoriosCAI(TDM &dm, int i, const QString &nome)
{
    // The receipts need a contact as well as a movement, and the missing contact is reported
    // first.
    if ((i == 0 || i == 1) && codigoRel(dm.CAI, "CON_CODIGO") == 0)
        return erroRel("Nenhum cliente/fornecedor selecionado para o movimento!");
    const int c = codigoRel(dm.CAI, "CAI_CODIGO");
    if (i >= 0 && i <= 3 && c == 0)
        return erroRel("Nenhum movimento selecionado!");
    switch (i) {
    case 0:
    case 1: dm.ImprimirReciboCaixaRelatorio(i); break;
    case 2:
    case 3:
    case 4: boletosCaixaRel(dm, i); break;
    case 5: imprimirRel("ImprimirReciboCaixa", {c}); break;
    // The second argument of ImprimirDuplicata tells where the code comes from: 1 for a sale, 2 a
    // service order, 3 a rental, 4 NTF and 5 the cash book. The codes alone could collide between
    // tables.
    case 6: imprimirRel("ImprimirDuplicata", {c, 5}); break;
    case 7: dm.ExtratoCaixaRelatorio(); break;
    default:
        if (i >= 8)
            documentoRel("CAIXA", nome);
    }
}

void relatoriosVEN(TDM &dm, int i, const QString &nome)
{
    const int c = codigoRel(dm.VEN, "VEN_CODIGO");
    if (i >= 0 && c == 0)
        return erroRel("Nenhuma venda selecionada!");
    const int cliente = codigoRel(dm.VEN, "CON_CODIGO");
    // Every report after the fixed ones is a template (the grid's opening
    // counts the fixed ones; 11 before it has ever opened).
    const int ultimo = dm.UltimoRelatorioVenda >= 11 ? dm.UltimoRelatorioVenda : 11;
    // With UltimoRelatorioVenda at 13, index 14 is a template and 12 and 13 are fixed reports;
    // before the grid has opened, index 12 is already a template. This test must stay ahead of the
    // switch, whose cases 12 and 13 would otherwise catch those templates.
    if (i > ultimo)
        return documentoRel("VENDA", nome);
    // The setting VIASCUPOMVENDA counts extra copies: 0 or no setting prints one, 2 prints three.
    switch (i) {
    // Sale code, force question, with photos, kitchen, copies: the grid's
    // commands always ask.
    case 0: imprimirRel("ImprimirVenda", {c, true, false, false, configImpressaoRel("VIASCUPOMVENDA", 0) + 1}); break;
    case 1: imprimirRel("ImprimirVenda", {c, true, true, false, 1}); break;
    case 2: imprimirRel("ImprimirVendaFiado", {cliente, c, QStringLiteral("VENDA")}); break;
    case 3:
        contraValeRel(dm.VEN, "VEN", campoRel(dm.VEN, "VEN_TOTAL").AsCurrency(), "ImprimirVendaTicket",
                      "O valor pago em ticket não é superior ao da venda!");
        break;
    case 4: imprimirRel("ImprimirVendaPagto", {c}); break;
    // Indexes 5, 6 and 7 become CAR, BOL and PRO through i - 5.
    case 5:
    case 6:
    case 7:
        parcelamentoRel(dm.VEN, "VEN", c, tipoParcelamentoRel(i - 5), "A venda não está fechada ou não foi parcelada!");
        break;
    case 8: imprimirRel("ImprimirVendaCusto", {c}); break;
    // The letter tells the coupon's origin: V for a sale here, S for a service order in
    // relatoriosOSE.
    case 9: imprimirRel("RlCupomPromo", {c, QStringLiteral("V")}); break;
    case 10: imprimirRel("ImprimirFatura", {c, 1}); break;
    case 11: imprimirRel("ImprimirDuplicata", {c, 1}); break;
    // Position 12 is the production order, or the production labels when the
    // edition has only those.
    case 12: imprimirRel(TemProducao() ? "ImprimirVendaProd" : "ImprimirVendaProdEtiq", {c, false}); break;
    case 13: imprimirRel("ImprimirVendaProdEtiq", {c, false}); break;
    default: break;
    }
}

void relatoriosCOP(TDM &dm, int i, const QString &nome)
{
    // Unlike the sales reports, the selection is checked for any index, negative ones included.
    const int c = codigoRel(dm.COP, "COP_CODIGO");
    if (c == 0)
        return erroRel("Nenhuma compra selecionada!");
    if (i == 0)
        imprimirRel("ImprimirCompra", {c});
    else if (i == 1 || i == 2)
        dm.EtiquetasCompra(i, c);
    else if (i >= 3)
        documentoRel("COMPRA", nome);
}

void relatoriosVAL(TDM &dm, int i, const QString &)
{
    // The voucher is built from fields of the current VAL row, not from a record code, so the grid
    // must be standing on the right row.
    if (i == 0)
        imprimirRel("ImprimirVale", {codigoRel(dm.VAL, "FUN_CODIGO"), campoRel(dm.VAL, "PRO_NOME").AsString(), true,
                                     0.0, campoRel(dm.VAL, "CTOTAL").AsCurrency().toDouble()});
}

void relatoriosNTF(TDM &dm, int i, const QString &)
{
    const int c = codigoRel(dm.NTF, "NTF_CODIGO");
    if (i == 0)
        imprimirRel("ImprimirDuplicata", {c, 4});
    else if (i == 1 || i == 2)
        imprimirRel("NFeRADU_Danfe", {c, i == 2});
}

void relatoriosCRT(TDM &dm, int i, const QString &nome)
{
    if (i >= 0 && codigoRel(dm.CRT, "CRT_CODIGO") == 0)
        return erroRel("Nenhum contrato selecionado!");
    // This grid has no fixed reports: every index is a template of the kind CONTRATO.
    if (i >= 0)
        documentoRel("CONTRATO", nome);
}

// The service order's labels, as many as the clerk asks for.
void etiquetasOSRel(TDM &dm)
{
    QVariant n;
    // One label is suggested. Cancelling prints nothing, and an answer that converts to 0 starts
    // and ends a label run without labels.
    if (!GetValueForm(6, QStringLiteral("Etiquetas"), QStringLiteral("Número de etiquetas:"), 1, n))
        return;
    dm.EtiquetaOS(n.toInt());
}

void relatoriosOSE(TDM &dm, int i, const QString &nome)
{
    const int c = codigoRel(dm.OSE, "OSE_CODIGO");
    if (i >= 0 && c == 0)
        return erroRel("Nenhuma O.S selecionada!");
    // The call, the visit and the final order ask even when sales are
    // routed not to print; the quote and the entry receipt take no flag.
    static const char *const simples[] = {"ImprimirOSChamado", "ImprimirOSVisita", "ImprimirOSOrcamento",
                                          "ImprimirOSComprovante", "ImprimirOSFinal"};
    // The test keeps the lookup inside the five names. Indexes 2 and 3 pass the code alone; 0, 1
    // and 4 add true. The switch below therefore begins at 5.
    if (i >= 0 && i <= 4)
        return imprimirRel(simples[i], i == 2 || i == 3 ? QVariantList{c} : QVariantList{c, true});
    switch (i) {
    case 5: imprimirRel("ImprimirOSFiado", {codigoRel(dm.OSE, "CON_CODIGO"), c}); break;
    case 6:
        contraValeRel(dm.OSE, "OSE", campoRel(dm.OSE, "OSE_TOTAL").AsCurrency(), "ImprimirOSTicket",
                      "O valor pago em ticket não é superior ao da O.S!");
        break;
    case 7: imprimirRel("ImprimirOSPagto", {c}); break;
    // Indexes 8, 9 and 10 become CAR, BOL and PRO through i - 8.
    case 8:
    case 9:
    case 10:
        parcelamentoRel(dm.OSE, "OSE", c, tipoParcelamentoRel(i - 8), "A O.S não está fechada ou não foi parcelada!");
        break;
    case 11: imprimirRel("ImprimirOSCusto", {c}); break;
    case 12: imprimirRel("RlCupomPromo", {c, QStringLiteral("S")}); break;
    case 13: imprimirRel("ImprimirFatura", {c, 2}); break;
    case 14: imprimirRel("ImprimirDuplicata", {c, 2}); break;
    case 15: etiquetasOSRel(dm); break;
    default:
        if (i >= 16)
            documentoRel("ORDEMSERV", nome);
    }
}

void relatoriosRMA(TDM &dm, int i, const QString &nome)
{
    const int c = codigoRel(dm.RMA, "RMA_CODIGO");
    if (c == 0)
        return erroRel("Nenhuma rma selecionada!");
    if (i == 0)
        imprimirRel("ImprimirRMA", {c});
    else if (i >= 1)
        documentoRel("RMA", nome);
}

void relatoriosROM(TDM &dm, int i, const QString &)
{
    const int c = codigoRel(dm.ROM, "ROM_CODIGO");
    if (c == 0)
        return erroRel("Nenhum romaneio selecionado!");
    // The index is passed on as it is; ImprimirRomaneioRelatorio drops values outside 0 to 3.
    dm.ImprimirRomaneioRelatorio(i, c);
}

void relatoriosLOC(TDM &dm, int i, const QString &nome)
{
    const int c = codigoRel(dm.LOC, "LOC_CODIGO");
    if (i >= 0 && c == 0)
        return erroRel("Nenhuma locação selecionada!");
    switch (i) {
    case 0: imprimirRel("ImprimirLoca", {c}); break;
    case 1: imprimirRel("ImprimirLocaFiado", {codigoRel(dm.LOC, "CON_CODIGO"), c}); break;
    case 2:
        // The rental's total is worked out by TotalLocacao, where sales and service orders read a
        // _TOTAL column.
        contraValeRel(dm.LOC, "LOC", TDM::TotalLocacao(dm.LOC), "ImprimirLocaTicket",
                      "O valor pago em ticket não é superior ao da locação!");
        break;
    case 3: imprimirRel("ImprimirLocaPagto", {c}); break;
    case 4:
    case 5:
    case 6:
        parcelamentoRel(dm.LOC, "LOC", c, tipoParcelamentoRel(i - 4),
                        "A locação não está fechada ou não foi parcelada!");
        break;
    case 7: imprimirRel("ImprimirFatura", {c, 3}); break;
    case 8: imprimirRel("ImprimirDuplicata", {c, 3}); break;
    default:
        if (i >= 9)
            documentoRel("LOCAÇÃO", nome);
    }
}

void relatoriosCOR(TDM &dm, int i, const QString &)
{
    // CETIQUETA is the calculated column filled by CORCalcFieldsEvent, so InstallRelatorios must
    // have run for the labels to have text.
    if (i == 0)
        dm.EtiquetaEndereco(dm.COR, QStringLiteral("CETIQUETA"));
}

void relatoriosAGP(TDM &dm, int i, const QString &)
{
    if (i != 0)
        return;
    const int c = codigoRel(dm.AGP, "AGP_CODIGO");
    if (c == 0)
        return erroRel("Nenhuma agenda/encomenda selecionada!");
    imprimirRel("ImprimirAgendaEncomenda", {c});
}

void relatoriosNIN(TDM &dm, int i, const QString &)
{
    if (i == 0)
        imprimirRel("NFeRADU_Inutiliza_Imprime", {codigoRel(dm.NIN, "NIN_CODIGO")});
}

void relatoriosNTC(TDM &dm, int i, const QString &)
{
    if (i == 0)
        imprimirRel("NFeRADU_CartaCorrecao_Imprimer", {codigoRel(dm.NTC, "NTC_CODIGO")});
}

// The case grids whose reports this module prints; the cash grid of
// receivables prints as the cash book's.
const struct
{
    // Must be written in capitals, because DataCaseAfterReport compares it with the upper-cased
    // form id.
    const char *caso;
    RelatoriosDoCaso relatorios;
} kRelatoriosDosCasos[] = {
    {"NFS", relatoriosNFS}, {"XML", relatoriosXML}, {"MDF", relatoriosMDF}, {"SAT", relatoriosSAT},
    {"CON", relatoriosCON}, {"FUN", relatoriosFUN}, {"PRO", relatoriosPRO}, {"CAI", relatoriosCAI},
    {"CAIREC", relatoriosCAI}, {"VEN", relatoriosVEN}, {"COP", relatoriosCOP}, {"VAL", relatoriosVAL},
    {"NTF", relatoriosNTF}, {"CRT", relatoriosCRT}, {"OSE", relatoriosOSE}, {"RMA", relatoriosRMA},
    {"ROM", relatoriosROM}, {"LOC", relatoriosLOC}, {"COR", relatoriosCOR}, {"AGP", relatoriosAGP},
    {"NIN", relatoriosNIN}, {"NTC", relatoriosNTC},
};

} // namespace

// Entry point for every case grid: finds the form's id in the table and hands over the index and
// the report's name. An id that is not in the table prints nothing and shows no message.
void TDM::DataCaseAfterReport(const QString &FormID, int ReportIndex, const QString &ReportName)
{
    TraceExec(QStringLiteral("TDM.DataCaseAfterReport"), traceRelatorios(0));
    // Lets the form id arrive in any case; the comparison below is case-sensitive.
    const QString id = FormID.toUpper();
    for (const auto &c : kRelatoriosDosCasos)
        if (id == QLatin1String(c.caso))
            return c.relatorios(*this, ReportIndex, ReportName);
}

void TDM::ImprimirRomaneioRelatorio(int Indice, int Romaneio)
{
    if (!DMQuery || Indice < 0 || Indice > 3)
        return;
    // GROUP BY goes by column position, so it has to list every column that is not summed: 2 in
    // the first query, 6 in the second, 7 in the third. A column added to a SELECT moves these
    // numbers.
    static const char *const sqls[] = {
        "SELECT PRODUTO, MEDIDA, SUM(QTDE) QTDE, SUM(UNIDADES) UNIDADES\nFROM SP_ROMCARGA\n"
        "WHERE ROM_CODIGO = :CODIGO\nGROUP BY 1,2\nORDER BY 1",
        "SELECT DATA, HORA, CLIENTE, ENDERECO, PRODUTO, MEDIDA, SUM(QTDE) QTDE, SUM(UNIDADES) UNIDADES\n"
        "FROM SP_ROMENTREGA\nWHERE ROM_CODIGO = :CODIGO\nGROUP BY 1,2,3,4,5,6\nORDER BY CLIENTE, DATA, HORA",
        "SELECT DATA, HORA, CLIENTE, RAZAO, PRODUTO, MEDIDA, VALIDADE, SUM(QTDE) QTDE, SUM(UNIDADES) UNIDADES\n"
        "FROM SP_ROMETIQ\nWHERE ROM_CODIGO = :CODIGO\nGROUP BY 1,2,3,4,5,6,7\nORDER BY CLIENTE, DATA, HORA"};
    // Indexes 2 and 3 share the label query and differ only in the flag passed to
    // ImprimirRomEtiqueta.
    const int q = Indice < 2 ? Indice : 2;
    vxdb::Query &ds = q == 0 ? DMQuery->QROMCARGA : q == 1 ? DMQuery->QROMENT : DMQuery->QROMETIQ;
    // Closed first because the query may still be open from another run, and its text and
    // parameter are about to change.
    ds.Close();
    ds.setSQL(QLatin1String(sqls[q]));
    ds.ParamByName(QStringLiteral("CODIGO")).setAsInteger(Romaneio);
    ds.Open();
    // The rows stay open while the print routine runs, which is given just the code, and are
    // closed once it returns.
    auto fechar = qScopeGuard([&ds] { ds.Close(); });
    if (Indice == 0)
        entrypoints::RunPrint(QStringLiteral("ImprimirRomCarga"), {Romaneio});
    else if (Indice == 1)
        entrypoints::RunPrint(QStringLiteral("ImprimirRomEntrega"), {Romaneio});
    else
        entrypoints::RunPrint(QStringLiteral("ImprimirRomEtiqueta"), {Romaneio, Indice == 3});
}

// ---- pending deliveries -------------------------------------------------------------

void TDM::RegistrarComandosEntregas()
{
    // Commands are registered under the names of the menu handlers, so the strings must match
    // those names exactly.
    entrypoints::RegisterCommand(QStringLiteral("Baixarentrega1Click"), [](QObject *) {
        QVariantMap v{{QStringLiteral("ListaAberta"), true}};
        entrypoints::OpenWindowWith(QStringLiteral("TFrmPDVEntregas"), QStringLiteral("Baixa de Entregas"), v);
    });
    // The global DM is looked up at the moment of the click and not captured, so a click while it
    // is null does nothing.
    entrypoints::RegisterCommand(QStringLiteral("CancelarEntregacolocanovamenteparaentregar1Click"),
                                 [](QObject *s) {
                                     if (DM)
                                         DM->CancelarEntregacolocanovamenteparaentregar1Click(s);
                                 });
    entrypoints::RegisterCommand(QStringLiteral("CancelarEntregadaVendaSelecionada1Click"), [](QObject *s) {
        if (DM)
            DM->CancelarEntregadaVendaSelecionada1Click(s);
    });
}

// Puts a delivery back to pending: for the selected item, or for all items of its sale when
// VendaInteira is set. It removes the ENTREGUE rows, resets ENTREGAR in the same transaction, then
// reloads the grid.
void TDM::CancelarEntrega(bool VendaInteira)
{
    TraceExec(QStringLiteral("TDM.CancelarEntrega"), traceRelatorios(4));
    if (!DMQuery)
        return;
    vxdb::DataSet &qent = DMQuery->QENT;
    // Comes out as 0 when the grid is closed or empty. The item is read now because it is needed
    // again after the reload, to find the row.
    const int item = codigoRel(qent, "VEI_CODIGO");
    if (item == 0)
        return erroRel("Nenhuma entrega a realizar!");
    const int venda = codigoRel(qent, "VEN_CODIGO");
    const QString pergunta =
        VendaInteira ? QStringLiteral("Deseja cancelar a entrega desta venda (todos os itens da venda)?\n"
                                      "Ao cancelar eles voltarão a ficar como pendentes de entrega.")
                     : QStringLiteral("Deseja cancelar a entrega deste item?\n"
                                      "Ao cancelar ele volta a ficar como pendente de entrega.");
    // Only the answer 1 goes ahead; any other leaves the delivery untouched.
    if (MsgPergunta(QStringLiteral("Cancelar Entrega"), pergunta) != 1)
        return;
    {
        // Both statements or neither: a half-cancelled delivery would count twice.
        vxdb::UnitOfWork work(DBTrans);
        // Runs one statement on DBTrans, the transaction that work holds. A query on another
        // transaction would fall outside the commit below.
        auto exec = [this](const QString &sql, int codigo) {
            vxdb::Query q(&BaseDados, &DBTrans);
            q.setSQL(sql);
            q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
            q.ExecSQL();
        };
        // The whole sale is matched by VEN_CODIGO and also loses its departure date, time and
        // FUN_CODIGO. A single item is matched by VEI_CODIGO, and just its delivered flag is
        // reset.
        if (VendaInteira) {
            exec(QStringLiteral("DELETE FROM ENTREGUE WHERE VEN_CODIGO = :CODIGO"), venda);
            exec(QStringLiteral("UPDATE ENTREGAR SET ENT_ENTREGUE = 0, ENT_DATASAIDA = NULL, ENT_HORASAIDA = NULL, "
                                "FUN_CODIGO = NULL WHERE VEN_CODIGO = :CODIGO"),
                 venda);
        } else {
            exec(QStringLiteral("DELETE FROM ENTREGUE WHERE VEI_CODIGO = :CODIGO"), item);
            exec(QStringLiteral("UPDATE ENTREGAR SET ENT_ENTREGUE = 0 WHERE VEI_CODIGO = :CODIGO"), item);
        }
        // Reached only when both statements ran without throwing. It has to come before the grid
        // is reopened, so that the reload reads the finished change.
        work.CommitRetaining();
    }
    // Closing and reopening runs the query again, and Locate then tries to return to the same
    // item.
    qent.Close();
    qent.Open();
    qent.Locate(QStringLiteral("VEI_CODIGO"), item);
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Cancelamento realizado com sucesso!"));
}

// Menu command for the selected item only.
void TDM::CancelarEntregacolocanovamenteparaentregar1Click(QObject *)
{
    CancelarEntrega(false);
}

// Menu command for the whole sale that the selected item belongs to.
void TDM::CancelarEntregadaVendaSelecionada1Click(QObject *)
{
    CancelarEntrega(true);
}
