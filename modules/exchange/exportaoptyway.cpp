/*
 * Turns the selected sale into fixed-width lines driven by three tables of field descriptors.
 * ExportarVendaOptyWay first counts the measured items, because both headers carry that number,
 * then asks for the file, fills TDadosOptyWay and makes a second pass for the item lines. Each
 * line comes from linhaOptyWay, which takes a field's text from valorOptyWay and pads it to the
 * width in the table. Both passes use itemMedidoOptyWay, which keeps the announced count equal to
 * the lines that follow.
 */
#include "exportaoptyway.h"

#include "dm.h"
#include "exportacao_comum.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"

#include <cmath>
#include <span>

namespace {

// Where a field's text comes from.
enum class FonteOptyWay {
    Branco,
    Literal,
    Empresa,
    Data,
    Itens,
    CodBarras,
    Sequencia,
    Cliente,
    Venda,
    SubQtde,
    Med2,
    Med1,
    Descricao
};

// 'E' cut and filled with blanks on the right, 'D' on the left, '0' filled
// with zeros on the left.
struct CampoOptyWay
{
    int posicao; // from 1, checked against the widths before it
    int largura;
    char alinhamento;
    FonteOptyWay fonte;
    // Read only when the source is Literal; the other rows leave it empty.
    const char *literal;
};

// The widths 32 + 8 + 8 + 8 + 2 + 1183 add up to the 1241 characters of a header line.
constexpr CampoOptyWay kCabecalho1[] = {
    {1, 32, 'E', FonteOptyWay::Empresa, ""},   {33, 8, 'E', FonteOptyWay::Data, ""},
    {41, 8, 'E', FonteOptyWay::Branco, ""},    {49, 8, 'D', FonteOptyWay::Itens, ""},
    {57, 2, 'E', FonteOptyWay::Literal, "V4"}, {59, 1183, 'E', FonteOptyWay::Branco, ""},
};

constexpr CampoOptyWay kCabecalho2[] = {
    {1, 8, 'D', FonteOptyWay::Itens, ""},
    {9, 1233, 'E', FonteOptyWay::Branco, ""},
};

// Med2 comes before Med1, in columns 82 to 89 and 90 to 97. The last field starts at 1002 and is
// 25 wide, so the line ends at 1026.
constexpr CampoOptyWay kItem[] = {
    {1, 16, 'E', FonteOptyWay::CodBarras, ""},   {17, 5, 'D', FonteOptyWay::Sequencia, ""},
    {22, 12, 'E', FonteOptyWay::Cliente, ""},    {34, 12, '0', FonteOptyWay::Venda, ""},
    {46, 8, 'E', FonteOptyWay::Branco, ""},      {54, 8, 'E', FonteOptyWay::Literal, "4.0"},
    {62, 3, 'D', FonteOptyWay::Literal, "0"},    {65, 1, 'E', FonteOptyWay::Literal, "Y"},
    {66, 8, 'D', FonteOptyWay::SubQtde, ""},     {74, 8, 'E', FonteOptyWay::Branco, ""},
    {82, 8, 'D', FonteOptyWay::Med2, ""},        {90, 8, 'D', FonteOptyWay::Med1, ""},
    {98, 8, 'E', FonteOptyWay::Branco, ""},      {106, 32, 'E', FonteOptyWay::Branco, ""},
    {138, 5, 'D', FonteOptyWay::Literal, "0"},   {143, 5, 'D', FonteOptyWay::Literal, "0"},
    {148, 5, 'D', FonteOptyWay::Literal, "0"},   {153, 6, 'E', FonteOptyWay::Branco, ""},
    {159, 8, 'E', FonteOptyWay::Data, ""},       {167, 3, 'E', FonteOptyWay::Literal, "000"},
    {170, 8, 'D', FonteOptyWay::Literal, "0.0"}, {178, 320, 'E', FonteOptyWay::Descricao, ""},
    {498, 8, 'E', FonteOptyWay::Branco, ""},     {506, 8, 'D', FonteOptyWay::Literal, "0.0"},
    {514, 8, 'D', FonteOptyWay::Literal, "0.0"}, {522, 8, 'D', FonteOptyWay::Literal, "0.0"},
    {530, 8, 'D', FonteOptyWay::Literal, "0.0"}, {538, 320, 'E', FonteOptyWay::Branco, ""},
    {858, 48, 'E', FonteOptyWay::Branco, ""},    {906, 8, 'E', FonteOptyWay::Branco, ""},
    {914, 8, 'E', FonteOptyWay::Branco, ""},     {922, 40, 'E', FonteOptyWay::Branco, ""},
    {962, 40, 'E', FonteOptyWay::Branco, ""},    {1002, 25, 'E', FonteOptyWay::Branco, ""},
};

// Every field starts where the one before it ends, and the lines have their widths.
constexpr int larguraOptyWay(std::span<const CampoOptyWay> campos)
{
    // Column where the next field has to start. For kCabecalho2 it goes 1, 9, 1242 and the result
    // is 1241; a gap or an overlap gives -1, which matches no expected width.
    int proxima = 1;
    for (const CampoOptyWay &c : campos) {
        if (c.posicao != proxima)
            return -1;
        proxima += c.largura;
    }
    return proxima - 1;
}
// Changing one width means moving every later position of that table; if one is forgotten, the
// build stops here and no shifted file is ever written.
static_assert(larguraOptyWay(kCabecalho1) == 1241);
static_assert(larguraOptyWay(kCabecalho2) == 1241);
static_assert(larguraOptyWay(kItem) == 1026);

QString valorOptyWay(FonteOptyWay fonte, const char *literal, const vxoptyway::TDadosOptyWay &d,
                     const vxoptyway::TItemOptyWay *item)
{
    // Sources that need only the sale's data are answered first, so they work in headers and items
    // alike. The rest leave through default to the second switch, which needs an item.
    switch (fonte) {
    case FonteOptyWay::Branco:
        return QString();
    case FonteOptyWay::Literal:
        return QString::fromLatin1(literal);
    case FonteOptyWay::Empresa:
        return d.Empresa;
    case FonteOptyWay::Data:
        return d.Data;
    case FonteOptyWay::Itens:
        return QString::number(d.Itens);
    case FonteOptyWay::Cliente:
        return d.Cliente;
    case FonteOptyWay::Venda:
        return QString::number(d.Venda);
    default:
        break;
    }
    // Headers pass no item; an item source in a header table would give empty text, which the
    // alignment turns into blanks.
    if (!item)
        return QString();
    switch (fonte) {
    case FonteOptyWay::CodBarras:
        return item->CodBarras;
    case FonteOptyWay::Sequencia:
        return QString::number(item->Sequencia);
    case FonteOptyWay::SubQtde:
        // Halves go to the even number: 2.5 is 2, 3.5 is 4.
        return QString::number(static_cast<qint64>(std::nearbyint(item->SubQtde)));
    case FonteOptyWay::Med2:
        return vxoptyway::Medida(item->Med2);
    case FonteOptyWay::Med1:
        return vxoptyway::Medida(item->Med1);
    case FonteOptyWay::Descricao:
        // The sale number gets at least seven digits: sale 123 reads "VENDA: 0000123 / PRODUTO: "
        // and the product name. A longer number is not shortened.
        return QStringLiteral("VENDA: ") + QStringLiteral("%1").arg(d.Venda, 7, 10, QLatin1Char('0')) +
               QStringLiteral(" / PRODUTO: ") + item->Produto;
    default:
        return QString();
    }
}

QString linhaOptyWay(std::span<const CampoOptyWay> campos, const vxoptyway::TDadosOptyWay &d,
                     const vxoptyway::TItemOptyWay *item)
{
    static const QString branco = QStringLiteral(" ");
    static const QString zero = QStringLiteral("0");
    QString linha;
    // The fields are simply appended, so the columns hold only while each alignment call returns
    // exactly c.largura characters.
    for (const CampoOptyWay &c : campos) {
        const QString v = valorOptyWay(c.fonte, c.literal, d, item);
        switch (c.alinhamento) {
        case 'D':
            linha += AlinhaDireita(v, c.largura, branco);
            break;
        case '0':
            linha += AlinhaDireita(v, c.largura, zero);
            break;
        // Takes 'E' as well as any other letter.
        default:
            linha += AlinhaEsquerda(v, c.largura, branco);
            break;
        }
    }
    return linha;
}

bool itemMedidoOptyWay(const vxdb::DataSet &vei)
{
    // One measure is enough: 1.2 and 0 add up to 1.2 and pass, while two zeros fail. The product
    // must also have a PRO_CALCULO of 2 or more.
    return vei.FieldByName(QStringLiteral("VEI_MED1")).AsFloat() +
                   vei.FieldByName(QStringLiteral("VEI_MED2")).AsFloat() !=
               0 &&
           vei.FieldByName(QStringLiteral("PRO_CALCULO")).AsInteger() >= 2;
}

} // namespace

namespace vxoptyway {

QString Medida(double metros)
{
    // FormatFloat follows the decimal separator in the format settings, so 0.8 may come out as
    // "800,0"; the replacement makes it "800.0" on every workstation.
    QString s = rtl::FormatFloat(QStringLiteral("0.0"), metros * 1000);
    s.replace(rtl::FormatSettings().DecimalSeparator, QLatin1Char('.'));
    return s;
}

QString Cabecalho1(const TDadosOptyWay &d)
{
    // No item is passed: the header tables use only blanks, literals and the sale's own data.
    return linhaOptyWay(kCabecalho1, d, nullptr);
}

QString Cabecalho2(const TDadosOptyWay &d)
{
    return linhaOptyWay(kCabecalho2, d, nullptr);
}

QString LinhaItem(const TDadosOptyWay &d, const TItemOptyWay &item)
{
    return linhaOptyWay(kItem, d, &item);
}

void ExportarVendaOptyWay()
{
    TraceExec("TDM.ExportarvendaparaoOPTYWAY1Click", "OPTYWAY", 1);
    vxdb::DataSet &ven = DM->VEN;
    // A closed or empty dataset gives 0, the same as a sale without a code, so a single test
    // covers all three.
    const int venda =
        ven.Active() && !ven.IsEmpty() ? ven.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger() : 0;
    if (venda == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma venda selecionada!"));
        return;
    }
    // Reopens the item dataset with this sale's items alone; both loops below rely on that filter.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("VEI"), QStringLiteral("WHERE VEN_CODIGO = :VENDA"), 0,
                                {{QStringLiteral("VENDA"), venda}});
    vxdb::DataSet &vei = DM->VEI;
    TDadosOptyWay d;
    // This pass only counts. It runs before the file dialog so that a sale without measured items
    // stops with a message and the user is not asked for a name in vain.
    for (vei.First(); !vei.Eof(); vei.Next())
        if (itemMedidoOptyWay(vei))
            ++d.Itens;
    if (d.Itens == 0) {
        MsgErro(
            QStringLiteral("Erro"),
            QStringLiteral("Não há nenhum produto com cálculo de medidas nesta venda para gerar o arquivo!"));
        return;
    }
    const QString arquivo =
        DialogSaveFile(QStringLiteral("ASC"), QStringLiteral("Arquivo de Projeto OPTY-WAY"), QString());
    if (arquivo.trimmed().isEmpty())
        return;

    // The company's record supplies the name in the first header and may not have been opened yet.
    vxdb::DataSet &reg = DM->REG;
    if (!reg.Active())
        reg.Open();
    d.Empresa = exportacao::Texto(reg, "REG_NOME");
    d.Data = ven.FieldByName(QStringLiteral("VEN_DATA")).AsDate().toString(QStringLiteral("ddMMyyyy"));
    d.Venda = venda;
    d.Cliente = exportacao::Texto(ven, "CON_NOME");
    // The headers are rendered at once, so d has to be complete by this point, Itens included.
    QStringList linhas{Cabecalho1(d), Cabecalho2(d)};
    int sequencia = 0;
    for (vei.First(); !vei.Eof(); vei.Next()) {
        if (!itemMedidoOptyWay(vei))
            continue;
        TItemOptyWay item;
        item.CodBarras = exportacao::Texto(vei, "PRO_CODBARRAS");
        item.Produto = exportacao::Texto(vei, "PRO_NOME");
        // Only measured items are numbered, so skipped ones leave no gap: if the first and third
        // items are measured, they get 1 and 2, and the last number equals d.Itens.
        item.Sequencia = ++sequencia;
        item.SubQtde = vei.FieldByName(QStringLiteral("VEI_SUBQTDE")).AsFloat();
        item.Med1 = vei.FieldByName(QStringLiteral("VEI_MED1")).AsFloat();
        item.Med2 = vei.FieldByName(QStringLiteral("VEI_MED2")).AsFloat();
        linhas << LinhaItem(d, item);
    }
    // Line by line at the end of the file: a project collects several sales,
    // so exporting into the same file again adds a second header and its items.
    for (const QString &linha : linhas)
        WriteFile(arquivo, linha);
}

} // namespace vxoptyway
