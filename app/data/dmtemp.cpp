/*
 * Builds the in-memory tables from one constant list of column descriptions and fills in values
 * that depend on other columns. The constructor reads the list, names the data sets, declares
 * their columns and records them for the lookups by table or data source name. DataModuleCreate
 * must follow, since it opens the tables and gives their fields the display settings. From then on
 * the data sets call back into this object: label prices and quote totals are worked out as
 * calculated fields, and a sale item is completed just before it is posted, with a database query
 * when its photo is missing.
 */
#include "dmtemp.h"

#include "dm.h"
#include "platform/db/fielddisplay.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/regional.h"

#include <QBuffer>
#include <QImage>

// Set by the constructor and cleared by the destructor; it does not own the object.
TDMTemp *DMTemp = nullptr;

namespace {

// The columns of one table: "NAME:KIND" separated by ";". Kinds: S<size>
// text, F float, C currency, R floating point shown as money, I integer,
// D date, L boolean, M memo, B blob, N<precision>.<decimals> exact decimal; a trailing "=format" gives the
// display format (and "=format|edit format" the format of the text being
// edited as well), a trailing "*" marks a calculated field and a trailing "!"
// a field the table refuses to post empty.
struct TempTableDef
{
    // A pointer to member lets the constant list name a table before a TDMTemp exists;
    // this->*member then picks that table in the object at hand.
    vxdb::MemDataSet TDMTemp::*member;
    const char *name;
    const char *source; // empty: no data source
    // Adjacent literals are joined before the split, so a column may be broken across two of them,
    // but the ";" between columns must stay. A list must not end in ";", because the empty piece
    // after it would reach parseColumn with no kind letter to read.
    const char *fields;
};

// Both the constructor and DataModuleCreate walk this list. A new table needs its member in the
// class and a row here; without the row it would get no name and no columns, would not be opened
// and could not be found by name.
constexpr TempTableDef kTables[] = {
    {&TDMTemp::LOK, "LOK", "DLOK", "CODIGO:I"},
    {&TDMTemp::IMPNTF, "IMPNTF", "DIMPNTF",
     "PRO_CODIGO:I;PRO_NOME:S50;PRO_VALOR:R=,0.00######;PRO_DESCONTO:R=,0.00######;PRO_TOTAL:R;PRO_UNIDADE:"
     "S10;"
     "PRO_NCM:S20;PRO_EXTIPI:S30;PRO_QTDE:F;STATUS:S30;PRO_QTDELOTE:F;PRO_ACRESCIMO:R=,0.00######;"
     "PRO_LUCRO1:F=0.##%;PRO_VALOR1:R;PRO_LUCRO2:F=0.##%;PRO_VALOR2:R;PRO_LUCRO3:F=0.##%;PRO_VALOR3:R;"
     "PRO_LUCRO4:F=0.##%;PRO_VALOR4:R;PRO_LUCRO5:F=0.##%;PRO_VALOR5:R;PRO_CUSTOMEDIO:R=,0.00######;"
     "PRO_CUSTOANTERIOR:R=,0.00######;PRO_ESTOQUEANTERIOR:F;PRO_QTDEORIGINAL:F;PRO_VALORORIGINAL:R=,0.00#####"
     "#;"
     "PRO_DESCONTOORIGINAL:R=,0.00######;PRO_ACRESCIMOORIGINAL:R=,0.00######;PRO_LUCROPROMO:F=0.##%;PRO_VALORPROMO:"
     "R;"
     "PRO_DATAPROMO:D;PRO_SETOR:S50;PRO_CATEGORIA:S50;PRO_FABRICANTE:S50;NFA_CODIGO:I;PRC_GTIN:S20;COI_"
     "SERIAL:M;"
     "PRO_ICMS_VICMSSUBSTITUTO:R;PRO_ICMS_VBCSTRET:R;PRO_ICMS_VICMSSTRET:R;PRO_ICMS_VICMSSUBSTITUTOT:R;"
     "PRO_ICMS_VBCSTRETT:R;PRO_ICMS_VICMSSTRETT:R;PRO_NFE_CEST:S20"},
    {&TDMTemp::KIT, "KIT", "DKIT",
     "PRODUTO:S120;QTDE:F;CUSTOUNITARIO:C;VALORUNITARIO:C;CUSTOTOTAL:C;VALORTOTAL:C"},
    {&TDMTemp::REC, "REC", "DREC", "MATERIAL:S200;QUANTIDADE:S200"},
    {&TDMTemp::VALNOTA, "VALNOTA", "DVALNOTA", "VAL_CODIGO:I;VAL_DESC:S500;VAL_MODULO:I"},
    {&TDMTemp::EC_CLI, "EC_CLI", "DEC_CLI",
     "CLI_CODIGO:I;CLI_NOME:S50;CLI_CPF:S50;CLI_RG:S20;CLI_RAZAO:S50;CLI_ENDERECO:S70;CLI_ENDNUM:S5;"
     "CLI_ENDCOMPL:S20;CLI_ENDBAIRRO:S50;CLI_ENDCIDADE:S50;CLI_ENDCEP:S10;CLI_ENDUF:S2;CLI_EMAIL:S100;"
     "CLI_TELEFONE:S20;CLI_CADASTRADO:L;CLI_NEWCOD:I"},
    {&TDMTemp::EC_VEN, "EC_VEN", "DEC_VEN",
     "VEN_CODIGO:I;CLI_CODIGO:I;VEN_CLIENTE:S50;VEN_DATA:D;VEN_FRETE:C;VEN_TOTAL:C;VEN_FORMA:S20;CARTAO:S50;"
     "VEN_STATUS:S30"},
    {&TDMTemp::EC_VEI, "EC_VEI", "DEC_VEI",
     "VEN_CODIGO:I;PRO_CODIGO:I;PRO_NOME:S50;PRO_QTDE:F;PRO_UNITARIO:C;PRO_TOTAL:C"},
    {&TDMTemp::VEC, "VEC", "DVEC", "VEC_DESCRICAO:S150;VEC_CREDITO:C;VEC_DEBITO:C"},
    {&TDMTemp::AES, "AES", "DAES", "PRO_CODIGO:I;AES_PRODUTO:S100;AES_ESTOQUE:F;AES_APURADO:F"},
    {&TDMTemp::OSC, "OSC", "DOSC", "OSC_DESCRICAO:S150;OSC_CREDITO:C;OSC_DEBITO:C"},
    {&TDMTemp::IMP, "IMP", "DIMP", "IMP_CAMPO:S200;IMP_CAPTION:S200;IMP_VALOR:S200"},
    {&TDMTemp::FUN, "FUN", "DFUN", "FUN_CODIGO:I"},
    {&TDMTemp::DES, "DES", "", "DES_QTDE:F;DES_VALOR:C;CIN_CODIGO:I;DES_DESCONTO:F;DES_ACRESCIMO:F"},
    {&TDMTemp::VEN, "VEN", "DVEN",
     "PRODUTO:S150;DESCONTO:C;CODIGO:I;VALOR:C;QTDE:F;LINK:I;TOTAL:C;UNIDADES:S100;OBS:S100;PRO_CODIGO:I;"
     "KIT:S60;FOTO:B;UNITARIO:F"},
    {&TDMTemp::TblMedidasNF, "TblMedidasNF", "DsTblMedidasNF",
     "NomeInterno:S50;Left:F=,0.00 mm|0.00;Top:F=,0.00 mm|0.00;Width:F=,0.00 mm|0.00;Descricao:S50"},
    {&TDMTemp::CAR, "CAR", "DCAR", "CAR_CODIGO:I;CAR_CODIGODEB:I"},
    {&TDMTemp::ETI, "ETI", "DETI",
     "PRO_CODBARRAS:S30;PRO_NOME:S50;PRO_VALOR:C;PRO_UNIDADE:S5;PRO_VALORNORMAL:C;CVALOR:S100*;"
     "PRO_CATEGORIA:S50;PRO_SETOR:S50;PRO_FABRICANTE:S50"},
    {&TDMTemp::HIS, "HIS", "DHIS",
     "HIS_DATAHORA:S120;HIS_HISTORICO:S120;HIS_CREDITO:C;HIS_DEBITO:C;HIS_NIVEL:I"},
    {&TDMTemp::ORC, "ORC", "DORC",
     "PRO_CODIGO:I;PRO_NOME:S50;PRO_CODBARRAS:S30;ORC_CUSTO:C;ORC_QTDE:F;ORC_VALOR:C;CUSTOTOTAL:C*;"
     "VALORTOTAL:C*;LUCRO:C*;LUCROP:F=0.00%*;ORC_VALORORIGINAL:C;ESPACO:S30"},
    {&TDMTemp::TblMinera, "TblMinera", "DsTblMinera",
     "MIN_DESCRICAO:S500;MIN_VENDAS:I;MIN_TOTALVENDAS:I;MIN_SUPORTE:F=0.00 %;MIN_CONFIANCA:F=0.00 "
     "%;MIN_VENDASP:I"},
    {&TDMTemp::RES, "RES", "DRES",
     "RES_DETALHES:S100!;RES_JAN:N18.2=,0.00;RES_FEV:N18.2=,0.00;RES_MAR:N18.2=,0.00;RES_ABR:N18.2=,0.00;"
     "RES_MAI:N18.2=,0.00;RES_JUN:N18.2=,0.00;RES_JUL:N18.2=,0.00;RES_AGO:N18.2=,0.00;RES_SET:N18.2=,0.00;"
     "RES_OUT:N18.2=,0.00;RES_NOV:N18.2=,0.00;RES_DEZ:N18.2=,0.00;RES_TOT:N18.2=,0.00;RES_MED:N18.2=,0.00;"
     "RES_TIPO:I"},
    {&TDMTemp::RIS, "RIS", "DRIS", "RIS_DETALHES:S250;RIS_TIPO:I;RIS_CODIGO:I"},
    {&TDMTemp::CUP, "CUP", "DCUP", "CUP_NUMERO:S30"},
    {&TDMTemp::ENDE, "ENDE", "", "END_DETALHES:S2000"},
    {&TDMTemp::AGC, "AGC", "DAGC", "AGC_DESCRICAO:S150;AGC_CREDITO:C;AGC_DEBITO:C"},
    {&TDMTemp::COPPRE, "COPPRE", "DCOPPRE",
     "CODIGO:I;PRODUTO:S200;QTDELOTE:F;ESTOQUEATUAL:F;DIAS:I;MARGEM:F=,0.00%;ESTOQUEREPOR:F;"
     "ESTOQUEREPORLOTE:F;VENDASDIA:F;VALOR:C;VALORLOTE:C"},
};

// One column description taken apart. The size is the text length for S and the total number of
// digits for C and N, while the scale counts decimals and is set for those two exact kinds only.
struct ColumnSpec
{
    QString name;
    vxdb::FieldType type = vxdb::FieldType::String;
    int size = 0;
    int scale = 0;
    bool currency = false;
    bool calculated = false;
    bool required = false;
    QString format;
    QString editFormat;
};

// Peels the description from the outside in: trailing marks, then the name, then the formats, and
// last the kind. For example "LUCROP:F=0.00%*" gives a calculated Float named LUCROP with the
// format "0.00%".
ColumnSpec parseColumn(const QString &spec)
{
    ColumnSpec c;
    QString rest = spec;
    // The marks must go first, or they would end up inside the format. The "*" is tested before
    // the "!", so a column with both has to end in "!*". It also follows that no format can itself
    // end in either character.
    if (rest.endsWith(QLatin1Char('*'))) {
        c.calculated = true;
        rest.chop(1);
    }
    if (rest.endsWith(QLatin1Char('!'))) {
        c.required = true;
        rest.chop(1);
    }
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    c.name = rest.left(colon);
    QString kind = rest.mid(colon + 1);
    if (const qsizetype eq = kind.indexOf(QLatin1Char('=')); eq >= 0) {
        c.format = kind.mid(eq + 1);
        kind = kind.left(eq);
        // "F=,0.00 mm|0.00" shows the value with its unit but lets the user edit the bare number:
        // the display format becomes ",0.00 mm" and the edit format "0.00". Without a bar the edit
        // format stays empty.
        if (const qsizetype bar = c.format.indexOf(QLatin1Char('|')); bar >= 0) {
            c.editFormat = c.format.mid(bar + 1);
            c.format = c.format.left(bar);
        }
    }
    switch (kind.at(0).toLatin1()) {
    case 'S':
        c.type = vxdb::FieldType::String;
        c.size = kind.mid(1).toInt();
        break;
    case 'F':
        c.type = vxdb::FieldType::Float;
        break;
    case 'C': // money: exact to the ten-thousandth
        c.type = vxdb::FieldType::BCD;
        c.size = 18;
        c.scale = 4;
        c.currency = true;
        break;
    case 'R': // money kept as a floating value (working lists whose sums must not round)
        c.type = vxdb::FieldType::Float;
        c.currency = true;
        break;
    case 'I':
        c.type = vxdb::FieldType::Integer;
        break;
    case 'D':
        c.type = vxdb::FieldType::Date;
        break;
    case 'L':
        c.type = vxdb::FieldType::Boolean;
        break;
    case 'M':
        c.type = vxdb::FieldType::Memo;
        break;
    case 'B':
        c.type = vxdb::FieldType::Blob;
        break;
    // "N18.2" gives 18 digits with 2 decimals. If the decimals are left out, value(1) yields an
    // empty string and the scale becomes 0.
    case 'N': {
        const QStringList ps = kind.mid(1).split(QLatin1Char('.'));
        c.type = vxdb::FieldType::BCD;
        c.size = ps.value(0).toInt();
        c.scale = ps.value(1).toInt();
        break;
    }
    // The assertion stops debug builds only. Where assertions are off, an unknown letter leaves
    // the column as text of size 0, so a new kind needs its own case here.
    default:
        Q_ASSERT_X(false, "TDMTemp", "unknown column kind");
    }
    return c;
}

rtl::Currency currencyOf(const vxdb::DataSet &d, const char *field)
{
    return d.FieldByName(QLatin1String(field)).AsCurrency();
}

} // namespace

// Only declares the tables; the data sets are not opened here.
TDMTemp::TDMTemp()
{
    for (const TempTableDef &t : kTables) {
        vxdb::MemDataSet &ds = this->*t.member;
        ds.setName(QString::fromLatin1(t.name));
        std::vector<ColumnSpec> calculated;
        for (const QString &spec : QString::fromLatin1(t.fields).split(QLatin1Char(';'))) {
            const ColumnSpec c = parseColumn(spec);
            // Calculated columns come back as a Field, so their settings are applied at once and
            // DataModuleCreate leaves them alone. Stored columns are only definitions at this
            // point and get their display settings after opening.
            if (c.calculated) {
                vxdb::Field &f = ds.AddCalcField(c.name, c.type, c.size, c.scale);
                f.setCurrency(c.currency);
                f.setDisplayFormat(c.format);
            } else {
                ds.AddFieldDef(c.name, c.type, c.size, c.scale);
                if (c.required)
                    vxdb::SetFieldRequired(ds, c.name);
                if (!c.editFormat.isEmpty())
                    vxdb::SetFieldEditFormat(ds, c.name, c.editFormat);
            }
        }
        // The stored address points into this object. That holds because the class cannot be
        // copied, and the same goes for the "this" captured by the handlers below.
        m_tables.push_back({&ds, QString::fromLatin1(t.source)});
    }
    ETI.OnCalcFields = [this](vxdb::DataSet &d) { ETICalcFields(d); };
    ORC.OnCalcFields = [this](vxdb::DataSet &d) { ORCCalcFields(d); };
    VEN.BeforePost = [this](vxdb::DataSet &d) { VENBeforePost(d); };
    DMTemp = this;
}

TDMTemp::~TDMTemp()
{
    // The check matters if a second module was created meanwhile: the pointer then belongs to that
    // one and must survive the destruction of the first.
    if (DMTemp == this)
        DMTemp = nullptr;
}

// Call it after construction and before anything reads or fills the tables by field. The
// descriptions are parsed a second time here because the specs are not kept.
void TDMTemp::DataModuleCreate()
{
    for (const TempTableDef &t : kTables) {
        vxdb::MemDataSet &ds = this->*t.member;
        ds.CreateDataSet();
        // Display settings belong to the fields, which each opening makes anew.
        for (const QString &spec : QString::fromLatin1(t.fields).split(QLatin1Char(';'))) {
            const ColumnSpec c = parseColumn(spec);
            if (c.calculated)
                continue;
            vxdb::Field &f = ds.FieldByName(c.name);
            f.setCurrency(c.currency);
            f.setDisplayFormat(c.format);
        }
    }
    // The currency symbol is known only at run time, so this format cannot stand in the constant
    // list. It has to come after the loop, which sets the field's format to the empty one from its
    // description. The symbol is copied into the text, so a later change of the regional settings
    // does not reach this field.
    VEN.FieldByName(QStringLiteral("UNITARIO"))
        .setDisplayFormat(rtl::FormatSettings().CurrencyString + QStringLiteral(" ,0.00####"));
}

// Searches by table name without regard to case. The result points into this module, so the caller
// must not delete it or keep it beyond the module's life.
vxdb::MemDataSet *TDMTemp::DataSetByName(const QString &name) const
{
    for (const Entry &e : m_tables)
        if (e.dataSet->Name().compare(name, Qt::CaseInsensitive) == 0)
            return e.dataSet;
    return nullptr;
}

vxdb::DataSet *TDMTemp::DataSource(const QString &name) const
{
    // Tables without a data source are recorded with an empty source name, so an empty request
    // would otherwise match the first of them.
    if (name.isEmpty())
        return nullptr;
    for (const Entry &e : m_tables)
        if (e.dataSource.compare(name, Qt::CaseInsensitive) == 0)
            return e.dataSet;
    return nullptr;
}

// Makes the price text of a label. With a normal price of 12 and a price of 10 it reads "de 12 por
// 10", each amount written by CurrencyText; when the normal price is equal or lower, only the
// current price appears.
void TDMTemp::ETICalcFields(vxdb::DataSet &DataSet)
{
    const rtl::Currency price = currencyOf(DataSet, "PRO_VALOR");
    const rtl::Currency normal = currencyOf(DataSet, "PRO_VALORNORMAL");
    QString text = rtl::CurrencyText(price.toDouble());
    if (normal > price)
        text = QStringLiteral("de ") + rtl::CurrencyText(normal.toDouble()) + QStringLiteral(" por ") + text;
    DataSet.FieldByName(QStringLiteral("CVALOR")).setAsString(text);
}

// Works out the totals and profit of one quote line. A cost of 10, a price of 15 and a quantity of
// 3 give 30, 45 and a profit of 15, which is 50 percent of the cost. The zero test before the
// division also catches a quantity of 0, and LUCROP is then 100.
void TDMTemp::ORCCalcFields(vxdb::DataSet &DataSet)
{
    const double qtde = DataSet.FieldByName(QStringLiteral("ORC_QTDE")).AsFloat();
    const rtl::Currency custoTotal = currencyOf(DataSet, "ORC_CUSTO") * qtde;
    const rtl::Currency valorTotal = currencyOf(DataSet, "ORC_VALOR") * qtde;
    const rtl::Currency lucro = valorTotal - custoTotal;
    DataSet.FieldByName(QStringLiteral("CUSTOTOTAL")).setAsCurrency(custoTotal);
    DataSet.FieldByName(QStringLiteral("VALORTOTAL")).setAsCurrency(valorTotal);
    DataSet.FieldByName(QStringLiteral("LUCRO")).setAsCurrency(lucro);
    // A line that costs nothing is all profit.
    DataSet.FieldByName(QStringLiteral("LUCROP"))
        .setAsFloat(custoTotal.raw() == 0 ? 100.0 : lucro.toDouble() / custoTotal.toDouble() * 100.0);
}

void TDMTemp::VENBeforePost(vxdb::DataSet &DataSet)
{
    // Done before the photo so that the early returns below cannot skip it: a note made of blanks
    // alone is stored as null.
    vxdb::Field &obs = DataSet.FieldByName(QStringLiteral("OBS"));
    if (obs.AsString().trimmed().isEmpty())
        obs.Clear();
    vxdb::Field &foto = DataSet.FieldByName(QStringLiteral("FOTO"));
    // A photo already in the row is kept. Without a connected main database the item is still
    // posted, just without a photo; DM is tested before it is used.
    if (!foto.IsNull() || !DM || !DM->BaseDados.Connected())
        return;
    // The product's photo, read by its key (a parameter, never text in the
    // statement), converted to a bitmap in memory: the report prints bitmaps.
    vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
    q.setSQL(QStringLiteral("SELECT PRO_FOTO FROM PRODUTOS WHERE PRO_CODIGO = :PRO_CODIGO"));
    q.ParamByName(QStringLiteral("PRO_CODIGO"))
        .setAsInteger(DataSet.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger());
    q.Open();
    // No such product, or a product without a photo, leaves FOTO null.
    if (q.Eof() || q.Fields(0).IsNull())
        return;
    QImage image;
    // No format name is passed, so Qt recognises the image type from the data itself.
    if (!image.loadFromData(q.Fields(0).AsBytes()))
        return; // a photo no reader understands prints as no photo
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    foto.setAsBytes(bitmap);
}
