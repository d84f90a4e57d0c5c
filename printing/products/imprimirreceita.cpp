/*
 * Prints a product's recipe in two layouts: one yield as a list report over MAT, and ten yields as
 * a sheet built row by row. Both pass every quantity through QtdeReceita before their report is
 * started, so a failing conversion leaves no half-built report. The list prints fields of MAT that
 * follow the yield stored in the data module, so that yield is set before MAT is opened. The sheet
 * prints texts it worked out itself and takes the product's data from the dialog.
 */
#include "imprimirreceita.h"

#include "dm.h"
#include "formauxreceita.h"
#include "platform/db/query.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_math.h"
#include "vx_rel_lista.h"
#include "vx_relmontado.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QStringList>

#include <array>
#include <vector>

namespace {

const QString kArialReceita = QStringLiteral("Arial");

QString campoReceita(const vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString();
}

// The price lines under the recipe with its cost: caption and product column.
const struct
{
    const char *legenda;
    const char *campo;
} kTabelaPrecos[] = {
    {"Custo:", "PRO_CUSTO"},     {"Promoção:", "PRO_VALORPROMO"}, {"Tabela 1:", "PRO_VALOR1"},
    {"Tabela 2:", "PRO_VALOR2"}, {"Tabela 3:", "PRO_VALOR3"},     {"Tabela 4:", "PRO_VALOR4"},
    {"Tabela 5:", "PRO_VALOR5"},
};

// Where the ten yields of the landscape sheet stand.
constexpr std::array<int, 10> kColunasReceita10 = {227, 308, 390, 472, 554, 636, 718, 800, 882, 964};

void AddLinha(const QString &primeira, const QStringList &textos, bool negrito)
{
    // The font applies to the whole row, name and cells alike, so the heading and the material
    // rows differ only by negrito.
    montarel_setfont(kArialReceita, 9, negrito, false);
    montarel_createlabel(primeira, true, 2, 213, 0, true, false, 0);
    // Cells are 80 wide on columns 81 or 82 apart, so neighbours do not overlap: the first ends at
    // 307 and the second starts at 308. A list with fewer than ten texts leaves its last cells
    // empty, because value() returns an empty string past the end.
    for (int i = 0; i < 10; ++i)
        montarel_createlabel(textos.value(i), false, kColunasReceita10[size_t(i)], 80, 0, false, false, 1);
}

// Every raw material's quantity for the yield: the first one that cannot be
// read raises before the report is built.
void confereQuantidades(vxdb::DataSet &mat, bool arredondado, double rendimento)
{
    // The converted texts are thrown away; the pass is made for the exception alone, with the same
    // rounding flag and yield as the report.
    for (mat.First(); !mat.Eof(); mat.Next())
        QtdeReceita(mat.FieldByName(QStringLiteral("MAT_QTDE")).AsFloat(), campoReceita(mat, "PRO_UNIDADE"),
                    campoReceita(mat, "PRO_NOME"), arredondado, rendimento);
    // Leaves the cursor on the first row again for the report that follows.
    mat.First();
}

} // namespace

QString QtdeReceita(double qtde, const QString &unidade, const QString &materia, bool arredondar,
                    double rendimento)
{
    // ConverteQtde takes number and unit as one text, so 2 and KG go in as "2 KG".
    return ConverteQtde(rtl::FloatToStr(qtde) + QLatin1Char(' ') + unidade, materia, arredondar, rendimento);
}

void ImprimirReceitaProduto(bool comCusto, bool arredondado, double rendimento)
{
    TraceExec(QStringLiteral("ImprimirReceitaProduto"), QStringLiteral("IMPREC1"));
    TDM &dm = *DM;
    vxdb::SqlDataSet &mat = dm.MAT;
    // The calculated quantities and costs follow the yield.
    dm.RendimentoReceita = rendimento;
    // The caller may hand MAT over already open. Closing it first makes the rows load again under
    // the yield just stored, instead of keeping values calculated for an earlier one.
    mat.Close();
    mat.Open();
    confereQuantidades(mat, arredondado, rendimento);
    const vxdb::DataSet &pro = dm.PRO;
    // Rounding is not done on the printed value here; the flag picks which of two fields of MAT
    // fills the quantity column.
    const QString qtde = arredondado ? QStringLiteral("CQTDEEXT2") : QStringLiteral("CQTDEEXT");
    rellista_startinfo(&mat, 690, true, QStringLiteral("RECEITA"),
                       campoReceita(pro, "PRO_NOME") + QStringLiteral(" / Rendimento: ") +
                           rtl::FloatToStr(rendimento) + QLatin1Char(' ') + campoReceita(pro, "PRO_UNIDADE"),
                       QString(), QString(), false);
    // In both branches the column widths add up to the 690 given to rellista_startinfo: 130 + 300
    // + 80 + 80 + 100 with costs, 170 + 400 + 120 without. Widening one column means narrowing
    // another.
    if (comCusto) {
        rellista_createfield(130, qtde, QStringLiteral("Quantidade"), QString(), QString(), QString(), 0,
                             false, false);
        rellista_createfield(300, QStringLiteral("PRO_NOME"), QStringLiteral("Matéria Prima"), QString(),
                             QString(), QString(), 0, false, false);
        rellista_createfield(80, QStringLiteral("CQTDE"), QStringLiteral("Qtde. Frac."), QString(), QString(),
                             QString(), 1, false, false);
        rellista_createfield(80, QStringLiteral("CUSTOUNIT"), QStringLiteral("Custo Unit."),
                             QStringLiteral(",0.00"), QString(), QString(), 1, false, false);
        rellista_createfield(100, QStringLiteral("CUSTOTOTAL"), QStringLiteral("Custo Total"),
                             QStringLiteral(",0.00"), QString(), QString(), 1, true, false);
        // Seven lines, 16 apart, run from y = 2 to y = 98 in the summary band. Each holds the
        // caption, the price for one unit and the price times the yield: 2.50 at a yield of 10
        // comes to 25.
        int y = 2;
        for (const auto &linha : kTabelaPrecos) {
            const double valor = pro.FieldByName(QLatin1String(linha.campo)).AsFloat();
            rellista_createlabel(QString::fromUtf8(linha.legenda), 446, y, 70, lbSummary, 0, QString(),
                                 kArialReceita, 10, false, false);
            rellista_createlabel(rtl::CurrencyText(valor, 2), 528, y, 82, lbSummary, 1, QString(),
                                 kArialReceita, 10, false, false);
            rellista_createlabel(rtl::CurrencyText(valor * rendimento, 2), 616, y, 97, lbSummary, 1,
                                 QString(), kArialReceita, 10, false, false);
            y += 16;
        }
    } else {
        rellista_createfield(170, qtde, QStringLiteral("Quantidade"), QString(), QString(), QString(), 0,
                             false, false);
        rellista_createfield(400, QStringLiteral("PRO_NOME"), QStringLiteral("Matéria Prima"), QString(),
                             QString(), QString(), 0, false, false);
        rellista_createfield(120, QStringLiteral("CQTDE"), QStringLiteral("Qtde. Frac."), QString(),
                             QString(), QString(), 1, true, false);
    }
    rellista_createlabel(QStringLiteral("Modo de Preparo:"), 8, 2, 200, lbSummary, 0, QString(),
                         kArialReceita, 10, true, false);
    // Starts at 8 and is 420 wide, so it ends at 428, left of the price table that begins at 446
    // in the same band.
    rellista_creatememo(campoReceita(pro, "PRO_MODOPREPARO"), true, 8, 18, 420, lbSummary, 0, QString(),
                        kArialReceita, 10, false, false);
    rellista_end(QString());
}

void ImprimirReceitaProduto10(const TFrmAux_Receita &f)
{
    TraceExec(QStringLiteral("ImprimirReceitaProduto10"), QStringLiteral("IMPREC2"));
    vxdb::SqlDataSet &mat = DM->MAT;
    // A second report from the same dialog reads the recipe again.
    if (!mat.Active())
        mat.Open();
    // RendimentoReceita is not set for this sheet, so fields of MAT that follow it must not be
    // printed here; the rows use the plain MAT_QTDE with each yield of the dialog.
    const bool arredondar = f.CkArredondar->isChecked();
    // Heading cells such as "10 UN", in the order of the dialog's fields. The quantity cells are
    // filled in the same order, and only the index ties a quantity to its yield.
    QStringList cabecalho;
    for (int i = 0; i < 10; ++i)
        cabecalho << rtl::FloatToStr(f.Rendimento(i)) + QLatin1Char(' ') + f.Unidade;
    // Every quantity is worked out before the sheet starts, so one that
    // cannot be read stops it with nothing shown.
    std::vector<std::pair<QString, QStringList>> linhas;
    for (mat.First(); !mat.Eof(); mat.Next()) {
        const QString materia = campoReceita(mat, "PRO_NOME");
        const double qtde = mat.FieldByName(QStringLiteral("MAT_QTDE")).AsFloat();
        QStringList textos;
        for (int i = 0; i < 10; ++i)
            textos << QtdeReceita(qtde, campoReceita(mat, "PRO_UNIDADE"), materia, arredondar,
                                  f.Rendimento(i));
        linhas.emplace_back(materia, textos);
    }
    // The preparation of the product the dialog was shown for, whichever row is current now.
    vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
    q.setSQL(QStringLiteral("SELECT PRO_MODOPREPARO FROM PRODUTOS WHERE PRO_CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(f.Codigo);
    q.Open();
    // When the product is no longer in the table the preparation is empty, and the sheet is still
    // printed.
    const QString modo = q.Eof() ? QString() : campoReceita(q, "PRO_MODOPREPARO");
    // The first call that touches the report; the conversions and the query above have succeeded
    // by now.
    montarel_start(QStringLiteral("RECEITA"), QString(), false, f.CodBarras + QStringLiteral(" - ") + f.Nome,
                   true);
    AddLinha(QStringLiteral("Matéria Prima"), cabecalho, true);
    for (const auto &[materia, textos] : linhas)
        AddLinha(materia, textos, false);
    montarel_setfont(kArialReceita, 10, true, false);
    montarel_createlabel(QStringLiteral("Modo de Preparo:"), true, 8, 200, 2, false, false, 0);
    montarel_setfont(kArialReceita, 10, false, false);
    montarel_creatememo(modo, true, true, 16, 2000, 0, false, false, 0);
    montarel_end(false, QString());
}
