/*
 * Builds the lines of block 0 from constexpr tables that give each register its fields and, where
 * needed, the period or version from which it exists. The write methods check the data, then hand
 * gravar a table row and a lambda that fills the fields. gravar makes the text, runs the hook,
 * appends the line and raises the totals; only 0990 goes round it. The order of calls is
 * WriteRegistro0000, WriteRegistro0001, WriteRegistro0990, because the last one writes the total
 * the others built up. A failed check is reported and the line is still written. A separate index,
 * extended on demand, answers lookups of item codes.
 */
#include "raduefdbloco_0.h"

#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

// The number is a date as yyyymmdd. Registers 0300, 0305 and 0500 share this window, so a change
// here moves all three.
constexpr TJanelaEFD kJanelaDesdeJulho2010 = desdePeriodo(20100701);

// The lambdas pass values without field names, so they can be matched to these entries only by
// position. A field added, removed or moved here needs the same change in the chain of calls that
// fills the register.
constexpr TCampoEFD kCampos0000[] = {texto("COD_VER"),      inteiro("COD_FIN", 1), data("DT_INI"),
                                     data("DT_FIN"),        texto("NOME"),         texto("CNPJ"),
                                     texto("CPF"),          texto("UF"),           texto("IE"),
                                     inteiro("COD_MUN", 7), texto("IM"),           texto("SUFRAMA"),
                                     texto("IND_PERFIL"),   inteiro("IND_ATIV", 1)};
constexpr TCampoEFD kCampos0001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCampos0002[] = {texto("CLAS_ESTAB_IND")};
constexpr TCampoEFD kCampos0005[] = {texto("FANTASIA"), texto("CEP", 8), texto("END"),
                                     texto("NUM"),      texto("COMPL"),  texto("BAIRRO"),
                                     texto("FONE"),     texto("FAX"),    texto("EMAIL")};
constexpr TCampoEFD kCampos0015[] = {texto("UF_ST"), texto("IE_ST")};
constexpr TCampoEFD kCampos0100[] = {texto("NOME"),        texto("CPF"),  texto("CRC"), texto("CNPJ"),
                                     texto("CEP", 8),      texto("END"),  texto("NUM"), texto("COMPL"),
                                     texto("BAIRRO"),      texto("FONE"), texto("FAX"), texto("EMAIL"),
                                     inteiro("COD_MUN", 7)};
constexpr TCampoEFD kCampos0150[] = {texto("COD_PART"),     texto("NOME"),    texto("COD_PAIS"),
                                     texto("CNPJ"),         texto("CPF"),     texto("IE"),
                                     inteiro("COD_MUN", 7), texto("SUFRAMA"), texto("END"),
                                     texto("NUM"),          texto("COMPL"),   texto("BAIRRO")};
constexpr TCampoEFD kCampos0175[] = {data("DT_ALT"), texto("NR_CAMPO", 2), texto("CONT_ANT")};
constexpr TCampoEFD kCampos0190[] = {texto("UNID"), texto("DESCR")};
// write0200 passes CEST whatever the period, so the window on that entry, not the writer, decides
// whether the column belongs to the line.
constexpr TCampoEFD kCampos0200[] = {
    texto("COD_ITEM"), texto("DESCR_ITEM"), texto("COD_BARRA"), texto("COD_ANT_ITEM"),
    texto("UNID_INV"), texto("TIPO_ITEM"),  texto("COD_NCM"),   texto("EX_IPI"),
    texto("COD_GEN"),  texto("COD_LST"),    valor("ALIQ_ICMS"), texto("CEST", 0, desdePeriodo(20170101))};
constexpr TCampoEFD kCampos0205[] = {texto("DESCR_ANT_ITEM"), data("DT_INI"), data("DT_FIM"),
                                     texto("COD_ANT_ITEM")};
constexpr TCampoEFD kCampos0206[] = {texto("COD_COMB")};
constexpr TCampoEFD kCampos0210[] = {texto("COD_ITEM_COMP"), decimal("QTD_COMP", 6), decimal("PERDA", 4)};
// COD_BARRA depends on the layout version of register 0000, while CEST of 0200 depends on the
// start of the period.
constexpr TCampoEFD kCampos0220[] = {texto("UNID_CONV"), decimal("FAT_CONV", 6),
                                     texto("COD_BARRA", 0, desdeVersao(vlVersao016))};
constexpr TCampoEFD kCampos0221[] = {texto("COD_ITEM_ATOMICO"), decimal("QTD_CONTIDA", 6)};
constexpr TCampoEFD kCampos0300[] = {texto("COD_IND_BEM"), inteiro("IDENT_MERC", 1), texto("DESCR_ITEM"),
                                     texto("COD_PRNC"),    texto("COD_CTA"),         decimal("NR_PARC", 0)};
constexpr TCampoEFD kCampos0305[] = {texto("COD_CCUS"), texto("FUNC"), decimal("VIDA_UTIL", 0)};
constexpr TCampoEFD kCampos0400[] = {texto("COD_NAT"), texto("DESCR_NAT")};
constexpr TCampoEFD kCampos0450[] = {texto("COD_INF"), texto("TXT")};
constexpr TCampoEFD kCampos0460[] = {texto("COD_OBS"), texto("TXT")};
constexpr TCampoEFD kCampos0500[] = {data("DT_ALT"), texto("COD_NAT_CC", 2), texto("IND_CTA", 1),
                                     texto("NIVEL"), texto("COD_CTA"),       texto("NOME_CTA")};
constexpr TCampoEFD kCampos0600[] = {data("DT_ALT"), texto("COD_CCUS"), texto("CCUS")};
constexpr TCampoEFD kCampos0990[] = {inteiro("QTD_LIN_0")};

// The optional third element is the window in which the register exists; rows without it carry no
// limit of their own here. The array size is written by hand, so a new row does not compile until
// 23 is raised too.
constexpr std::array<TRegistroEFD, 23> kLeiauteBloco0 = {{
    {"0000", kCampos0000},
    {"0001", kCampos0001},
    {"0002", kCampos0002, desdePeriodo(20200101)},
    {"0005", kCampos0005},
    {"0015", kCampos0015},
    {"0100", kCampos0100},
    {"0150", kCampos0150},
    {"0175", kCampos0175},
    {"0190", kCampos0190},
    {"0200", kCampos0200},
    {"0205", kCampos0205},
    {"0206", kCampos0206},
    {"0210", kCampos0210},
    {"0220", kCampos0220},
    {"0221", kCampos0221, desdeVersao(vlVersao017)},
    {"0300", kCampos0300, kJanelaDesdeJulho2010},
    {"0305", kCampos0305, kJanelaDesdeJulho2010},
    {"0400", kCampos0400},
    {"0450", kCampos0450},
    {"0460", kCampos0460},
    {"0500", kCampos0500, kJanelaDesdeJulho2010},
    {"0600", kCampos0600},
    {"0990", kCampos0990},
}};

// The rows by code, so the writers name what they write.
const TRegistroEFD &leiaute0(const char *codigo)
{
    return RegistroDoBlocoEFD(kLeiauteBloco0, codigo, '0');
}

// The natures of accounts of 0500, as the text their code is looked for in.
const QLatin1StringView kNaturezasConta("01,02,03,04,05,09,10,99");

// Indexed by the position of the enumerator in TRADuTipoItem, so both must keep the same order.
// The code cannot be made from the number itself: tiOutras is at position 11 but is written 99.
constexpr std::array<const char *, 12> kCodigosTipoItem = {"00", "01", "02", "03", "04", "05",
                                                           "06", "07", "08", "09", "10", "99"};

// Used for the text of messages only, never for a field of the file. An invalid date gives an
// empty string.
QString dataCurta(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The span points at a constant array that lives as long as the program, so callers may keep it.
std::span<const TRegistroEFD> LeiauteBloco0()
{
    return kLeiauteBloco0;
}

// The range is tested on the integer, so a number cast to the enumeration cannot read past the
// table. For example 10 gives "10", 11 gives "99", and 12 or -1 gives an empty string.
QString TextoTipoItem(TRADuTipoItem AValor)
{
    const int i = static_cast<int>(AValor);
    if (i < 0 || i >= static_cast<int>(kCodigosTipoItem.size()))
        return QString();
    return QString::fromLatin1(kCodigosTipoItem[static_cast<std::size_t>(i)]);
}

// The codes listed are the registers that get a counter of their own. The building itself is in
// criar, which is not virtual, so the constructor and CriarRegistros share it without relying on
// virtual dispatch.
TBloco_0::TBloco_0()
    : m_contadores({"0005", "0015", "0150", "0175", "0190", "0200", "0205", "0206", "0210", "0220", "0221",
                    "0300", "0305", "0400", "0450", "0460", "0500", "0600"})
{
    criar();
}

TBloco_0::~TBloco_0()
{
    liberar();
}

// Replaces the four registers, so pointers taken earlier from the getters or from Registro0190New
// and Registro0200New are no longer valid. The counters and the item index describe the old
// registers and must be reset along with them. The hooks are left as the program set them.
void TBloco_0::criar()
{
    m_registro0000 = std::make_unique<TRegistro0000>();
    m_registro0001 = std::make_unique<TRegistro0001>();
    m_registro0002 = std::make_unique<TRegistro0002>();
    m_registro0990 = std::make_unique<TRegistro0990>();
    m_contadores.Zerar();
    m_codigosItem.clear();
    m_itensIndexados = 0;
    m_itensSemCodigo.clear();
    m_listaIndexada = nullptr;
}

// With no registers the three public writers return at once and VersaoLeiaute falls back to 001.
// Forgetting the indexed list makes the next lookup start afresh, even if a new list were to get
// the same address. The counters keep their values until criar runs.
void TBloco_0::liberar()
{
    m_registro0000.reset();
    m_registro0001.reset();
    m_registro0002.reset();
    m_registro0990.reset();
    m_listaIndexada = nullptr;
}

void TBloco_0::CriarRegistros()
{
    criar();
}

void TBloco_0::LiberarRegistros()
{
    liberar();
}

// Register 0001 must exist, so this may not be called between LiberarRegistros and CriarRegistros.
// The same holds for Registro0200New.
TRegistro0190 *TBloco_0::Registro0190New()
{
    return m_registro0001->Registro0190.New();
}

// The item starts with an empty COD_ITEM that the caller fills afterwards, which is why
// ExisteCodigoItem keeps a list of positions still without a code.
TRegistro0200 *TBloco_0::Registro0200New()
{
    return m_registro0001->Registro0200.New();
}

// Works in three steps: drop the index if it no longer fits the list, look again at items that had
// no code, then take in items added since the last call. A code is read once and not compared
// again, so COD_ITEM is expected to stay as it is after it has been filled and looked up.
bool TBloco_0::ExisteCodigoItem(const QString &ACodigo) const
{
    if (!m_registro0001)
        return false;
    const TRegistro0200List &itens = m_registro0001->Registro0200;
    // Another list, or one with fewer items than were indexed, makes the stored positions
    // meaningless, so everything is read again. With 5 items indexed and 3 left, the count goes
    // back to 0 and the 3 are taken in anew.
    if (m_listaIndexada != &itens || itens.Count() < m_itensIndexados) {
        m_codigosItem.clear();
        m_itensSemCodigo.clear();
        m_itensIndexados = 0;
        m_listaIndexada = &itens;
    }
    // Items created before their code was filled are looked at again.
    for (qsizetype i = m_itensSemCodigo.size() - 1; i >= 0; --i) {
        const QString &codigo = itens[m_itensSemCodigo[i]]->COD_ITEM;
        if (!codigo.isEmpty()) {
            m_codigosItem.insert(codigo);
            // The loop runs backwards so that a removal shifts only entries already visited. With
            // positions 2, 5 and 7 stored, removing the 5 moves the 7 down a place, and the next
            // one looked at is still the 2.
            m_itensSemCodigo.removeAt(i);
        }
    }
    // Goes on where the last call stopped: with 100 items indexed and 2 added, only those 2 are
    // read. The count includes items without a code, which are put aside by position.
    for (; m_itensIndexados < itens.Count(); ++m_itensIndexados) {
        const QString &codigo = itens[m_itensIndexados]->COD_ITEM;
        if (codigo.isEmpty())
            m_itensSemCodigo.append(m_itensIndexados);
        else
            m_codigosItem.insert(codigo);
    }
    // An empty code is never put in the set, so a question for one is answered from the items
    // still without a code, just as a plain search of the list would answer it.
    return m_codigosItem.contains(ACodigo) || (ACodigo.isEmpty() && !m_itensSemCodigo.isEmpty());
}

TRADuVersaoLeiaute TBloco_0::VersaoLeiaute() const
{
    return m_registro0000 ? m_registro0000->COD_VER : vlVersao001;
}

// A new register 0000 starts as atIndustrial, so a program that leaves IND_ATIV alone gets 0002 as
// soon as the period allows it. WriteRegistro0001 asks this before it looks at IND_MOV.
bool TBloco_0::GravaRegistro0002() const
{
    return m_registro0002 && m_registro0000 && m_registro0000->IND_ATIV == atIndustrial &&
           ExisteRegistroEFD(leiaute0("0002"), VersaoLeiaute(), DT_INI());
}

bool TBloco_0::gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos,
                      const TWriteRegistroEvent *onWrite)
{
    // An empty text means the register does not apply to this version and period. Returning here
    // keeps the hook from running and the totals from rising for a line that is not in the file.
    QString linha = MontarLinhaEFD(*this, registro, VersaoLeiaute(), DT_INI(), campos);
    if (linha.isEmpty())
        return false;
    // The pointer is null for registers that have no hook, and the event it points to may have no
    // handler. The hook must run before the line is added, since it may change the text.
    if (onWrite && *onWrite)
        (*onWrite)(linha);
    AdicionarLinha(linha, true);
    // The callers have already made sure that register 0990 exists, which is why it is not tested
    // here.
    m_registro0990->QTD_LIN_0 += 1;
    // 0000, 0001, 0002, 0100 and 0990 are one line each and not counted.
    m_contadores.Somar(QLatin1StringView(registro.codigo));
    return true;
}

void TBloco_0::WriteRegistro0000()
{
    if (!m_registro0000 || !m_registro0990)
        return;
    // This is a reference, not a copy, so values that the Before hook changes in the register are
    // seen by the checks and by the line.
    const TRegistro0000 &r = *m_registro0000;
    gancho(OnBeforeWriteRegistro0000);
    VerificarFmt(CNPJValido(r.CNPJ), QStringLiteral("(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!"),
                 {r.CNPJ});
    VerificarFmt(CPFValido(r.CPF), QStringLiteral("(0-0000) ENTIDADE: O CPF \"%s\" digitado é inválido!"),
                 {r.CPF});
    VerificarFmt(UFValida(r.UF), QStringLiteral("(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!"),
                 {r.UF});
    VerificarFmt(IEValida(r.IE, r.UF),
                 QStringLiteral("(0-0000) ENTIDADE: A inscrição estadual \"%s\" digitada é inválida!"),
                 {r.IE});
    VerificarFmt(MunicipioValido(r.COD_MUN),
                 QStringLiteral("(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!"),
                 {QString::number(r.COD_MUN)});
    gravar(
        leiaute0("0000"),
        [&](TLinhaEFD &l) {
            // COD_FIN and IND_ATIV are written as the position of their enumerator, so
            // raCodFinSubstituto and atOutros both give 1, and reordering those enumerations would
            // change the file. IND_PERFIL is written as a letter and needs TextoPerfil.
            l.Texto(TextoVersaoLeiaute(r.COD_VER))
                .Inteiro(r.COD_FIN)
                .Data(r.DT_INI)
                .Data(r.DT_FIN)
                .Texto(r.NOME)
                .Texto(r.CNPJ)
                .Texto(r.CPF)
                .Texto(r.UF)
                .Texto(r.IE)
                .Inteiro(r.COD_MUN)
                .Texto(r.IM)
                .Texto(r.SUFRAMA)
                .Texto(TextoPerfil(r.IND_PERFIL))
                .Inteiro(r.IND_ATIV);
        },
        &OnWriteRegistro0000);
    gancho(OnAfterWriteRegistro0000);
}

void TBloco_0::write0005()
{
    const TRegistro0005 &r = m_registro0001->Registro0005;
    // Register 0005 has no state of its own, so the postal code is checked against the UF of 0000,
    // or against an empty one when 0000 does not exist.
    const QString uf = m_registro0000 ? m_registro0000->UF : QString();
    VerificarFmt(
        CEPValido(r.CEP, uf),
        QStringLiteral("(0-0005) COMPLEMENTO DA ENTIDADE \"%s\": O CEP \"%s\" digitada é inválido para a "
                       "unidade de federação \"%s\"!"),
        {r.FANTASIA, r.CEP, uf});
    gravar(leiaute0("0005"), [&](TLinhaEFD &l) {
        l.Texto(r.FANTASIA)
            .Texto(r.CEP)
            .Texto(r.END)
            .Texto(r.NUM)
            .Texto(r.COMPL)
            .Texto(r.BAIRRO)
            .Texto(r.FONE)
            .Texto(r.FAX)
            .Texto(r.EMAIL);
    });
}

// Register 0100 is a plain member of 0001, not a list, so its line is written for a block with
// data even if the program filled in nothing. The check of the name reports that case.
void TBloco_0::write0100()
{
    const TRegistro0100 &r = m_registro0001->Registro0100;
    VerificarFmt(CPFValido(r.CPF), QStringLiteral("(0-0100) CONTADOR: %s, o CPF \"%s\" digitado é inválido!"),
                 {r.NOME, r.CPF});
    VerificarFmt(CNPJValido(r.CNPJ),
                 QStringLiteral("(0-0100) CONTADOR: %s, o CNPJ \"%s\" digitado é inválido!"),
                 {r.NOME, r.CNPJ});
    VerificarFmt(MunicipioValido(r.COD_MUN),
                 QStringLiteral("(0-0100) CONTADOR: %s, o código do município \"%s\" digitado é inválido!"),
                 {r.NOME, QString::number(r.COD_MUN)});
    Verificar(!r.NOME.isEmpty(),
              QStringLiteral("(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!"));
    gravar(leiaute0("0100"), [&](TLinhaEFD &l) {
        l.Texto(r.NOME)
            .Texto(r.CPF)
            .Texto(r.CRC)
            .Texto(r.CNPJ)
            .Texto(r.CEP)
            .Texto(r.END)
            .Texto(r.NUM)
            .Texto(r.COMPL)
            .Texto(r.BAIRRO)
            .Texto(r.FONE)
            .Texto(r.FAX)
            .Texto(r.EMAIL)
            .Inteiro(r.COD_MUN);
    });
}

void TBloco_0::write0150(const TRegistro0150 &r)
{
    // Serves the messages only. A participant with just one of the two numbers shows that one;
    // with both filled they would be joined without a separator.
    const QString documento = r.CNPJ + r.CPF;
    // A participant may lack either number, so each is checked only when filled, unlike in 0000
    // and 0100, where both checks are made regardless.
    if (!r.CNPJ.isEmpty())
        VerificarFmt(CNPJValido(r.CNPJ), QStringLiteral("(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!"),
                     {r.COD_PART, r.NOME, r.CNPJ});
    if (!r.CPF.isEmpty())
        VerificarFmt(CPFValido(r.CPF), QStringLiteral("(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!"),
                     {r.COD_PART, r.NOME, r.CPF});
    VerificarFmt(!r.NOME.isEmpty(),
                 QStringLiteral("(0-0150) O nome do participante com CPF/CNPJ %s é obrigatório!"),
                 {documento});
    VerificarFmt(
        !r.END.isEmpty(),
        QStringLiteral("(0-150) O Endereço do participante \"%s - %s - CPF/CNPJ %s\" é obrigatório!"),
        {r.COD_PART, r.NOME, documento});
    // Participants abroad have no municipality of the table.
    const bool brasil = r.COD_PAIS == QLatin1String("01058") || r.COD_PAIS == QLatin1String("1058");
    // COD_MUN is kept only for country 1058, with or without the leading zero. COD_MUN 1234567
    // goes out as 1234567 for "01058" and as 9999999 for another country, and an empty COD_PAIS
    // counts as another country too.
    gravar(leiaute0("0150"), [&](TLinhaEFD &l) {
        l.Texto(r.COD_PART)
            .Texto(r.NOME)
            .Texto(r.COD_PAIS)
            .Texto(r.CNPJ)
            .Texto(r.CPF)
            .Texto(r.IE)
            .Inteiro(brasil ? r.COD_MUN : 9999999)
            .Texto(r.SUFRAMA)
            .Texto(r.END)
            .Texto(r.NUM)
            .Texto(r.COMPL)
            .Texto(r.BAIRRO);
    });
    // The 0175 lines name no participant and belong to the 0150 line just above them, so they must
    // be written before the next participant. Both ends of the period are accepted: for January,
    // the 1st and the 31st pass and 1 February is reported.
    for (const TRegistro0175 &a : r.Registro0175) {
        VerificarFmt(
            a.DT_ALT >= DT_INI() && a.DT_ALT <= DT_FIN(),
            QStringLiteral("(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração "
                           "deve estar no intervalo de: %s a %s!"),
            {dataCurta(DT_INI()), dataCurta(DT_FIN())});
        gravar(leiaute0("0175"), [&](TLinhaEFD &l) { l.Data(a.DT_ALT).Texto(a.NR_CAMPO).Texto(a.CONT_ANT); });
    }
}

// The item is not const because its COD_GEN is padded in place: "5" becomes "05" in the register
// itself, before the check and the line use it. An empty code is left empty, neither padded nor
// checked.
void TBloco_0::write0200(TRegistro0200 &r)
{
    if (!r.COD_GEN.isEmpty()) {
        r.COD_GEN = PreencherZerosEsquerda(r.COD_GEN, 2);
        // The message and its values are made only for a code that fails.
        if (!CodigoGeneroValido(r.COD_GEN))
            VerificarFmt(false,
                         QStringLiteral("(0-0200) O código do gênero \"%s\" digitado é inválido! Produto %s %s"),
                         {r.COD_GEN, r.COD_BARRA, r.DESCR_ITEM});
    }
    gravar(
        leiaute0("0200"),
        [&](TLinhaEFD &l) {
            l.Texto(r.COD_ITEM)
                .Texto(r.DESCR_ITEM)
                .Texto(r.COD_BARRA)
                .Texto(r.COD_ANT_ITEM)
                .Texto(r.UNID_INV)
                .Texto(TextoTipoItem(r.TIPO_ITEM))
                .Texto(r.COD_NCM)
                .Texto(r.EX_IPI)
                .Texto(r.COD_GEN)
                .Texto(r.COD_LST)
                .NumeroVariant(r.ALIQ_ICMS)
                .Texto(r.CEST);
        },
        &OnWriteRegistro0200);
    // The lines below an item do not carry its code; they belong to it by following its 0200 line.
    // Register 0200 has no window in the table, so there is no test here that the parent was
    // written, as write0300 needs.
    for (const TRegistro0205 &f : r.Registro0205)
        gravar(leiaute0("0205"), [&](TLinhaEFD &l) {
            l.Texto(f.DESCR_ANT_ITEM).Data(f.DT_INI).Data(f.DT_FIM).Texto(f.COD_ANT_ITEM);
        });
    if (r.Registro0206.Count() > 0) {
        // The list is the one of this item, so these hooks run again for each item that has 0206
        // entries: three such items give three Before and three After calls.
        gancho(OnBeforeWriteRegistro0206);
        for (const TRegistro0206 &f : r.Registro0206)
            gravar(
                leiaute0("0206"), [&](TLinhaEFD &l) { l.Texto(f.COD_COMB); }, &OnWriteRegistro0206);
        gancho(OnAfterWriteRegistro0206);
    }
    for (const TRegistro0210 &f : r.Registro0210)
        gravar(leiaute0("0210"),
               [&](TLinhaEFD &l) { l.Texto(f.COD_ITEM_COMP).Decimal(f.QTD_COMP).Decimal(f.PERDA); });
    for (const TRegistro0220 &f : r.Registro0220)
        gravar(leiaute0("0220"),
               [&](TLinhaEFD &l) { l.Texto(f.UNID_CONV).Decimal(f.FAT_CONV).Texto(f.COD_BARRA); });
    // For layout versions before 017 gravar drops these lines, so an item may keep its 0221
    // entries whatever the version.
    for (const TRegistro0221 &f : r.Registro0221)
        gravar(leiaute0("0221"), [&](TLinhaEFD &l) { l.Texto(f.COD_ITEM_ATOMICO).Decimal(f.QTD_CONTIDA); });
}

void TBloco_0::write0300(const TRegistro0300 &r)
{
    const bool escrito = gravar(leiaute0("0300"), [&](TLinhaEFD &l) {
        l.Texto(r.COD_IND_BEM)
            .Inteiro(r.IDENT_MERC)
            .Texto(r.DESCR_ITEM)
            .Texto(r.COD_PRNC)
            .Texto(r.COD_CTA)
            .Decimal(r.NR_PARC);
    });
    const TRegistro0305 *f = r.Registro0305.get();
    // A 0305 line needs its 0300 line above it, so nothing follows a parent that was dropped. The
    // pointer is null if the program freed the register. VIDA_UTIL alone is not enough: with
    // COD_CCUS or FUNC empty, no line is written.
    if (escrito && f && !f->COD_CCUS.isEmpty() && !f->FUNC.isEmpty())
        gravar(leiaute0("0305"), [&](TLinhaEFD &l) {
            l.Texto(f->COD_CCUS).Texto(f->FUNC).Decimal(static_cast<double>(f->VIDA_UTIL));
        });
}

void TBloco_0::WriteRegistro0001()
{
    // Register 0990 is required as well, because gravar adds each line to its total.
    if (!m_registro0001 || !m_registro0990)
        return;
    TRegistro0001 &r = *m_registro0001;
    gravar(leiaute0("0001"), [&](TLinhaEFD &l) { l.Inteiro(r.IND_MOV); });
    // Comes before the test of IND_MOV, so a block without data still gets its 0002 line when the
    // conditions hold.
    if (GravaRegistro0002()) {
        const TRegistro0002 &r2 = *m_registro0002;
        Verificar(
            !r2.CLAS_ESTAB_IND.isEmpty(),
            QStringLiteral("(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a "
                           "classificação do estabelecimento conforme tabela 4.5.5!"));
        gravar(leiaute0("0002"), [&](TLinhaEFD &l) { l.Texto(r2.CLAS_ESTAB_IND); });
    }
    // Without data the block ends here, and anything the program put in the lists is ignored
    // without a message.
    if (r.IND_MOV != imComDados)
        return;

    // From here on the registers go out in ascending order of code, each parent followed by its
    // own children. A new register belongs at its place in that order.
    write0005();
    for (const TRegistro0015 &f : r.Registro0015) {
        VerificarFmt(UFValida(f.UF_ST),
                     QStringLiteral("(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"%s\" digitada é inválido!"),
                     {f.UF_ST});
        VerificarFmt(
            IEValida(f.IE_ST, f.UF_ST),
            QStringLiteral("(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"%s\" digitada é "
                           "inválida!"),
            {f.IE_ST});
        gravar(leiaute0("0015"), [&](TLinhaEFD &l) { l.Texto(f.UF_ST).Texto(f.IE_ST); });
    }
    write0100();
    for (const TRegistro0150 &f : r.Registro0150)
        write0150(f);
    for (const TRegistro0190 &f : r.Registro0190)
        gravar(leiaute0("0190"), [&](TLinhaEFD &l) { l.Texto(f.UNID).Texto(f.DESCR); });
    // The count is tested so that the hooks stay silent for an empty list; the loop alone would
    // need no test.
    if (r.Registro0200.Count() > 0) {
        gancho(OnBeforeWriteRegistro0200);
        for (TRegistro0200 &f : r.Registro0200)
            write0200(f);
        gancho(OnAfterWriteRegistro0200);
    }
    for (const TRegistro0300 &f : r.Registro0300)
        write0300(f);
    for (const TRegistro0400 &f : r.Registro0400)
        gravar(leiaute0("0400"), [&](TLinhaEFD &l) { l.Texto(f.COD_NAT).Texto(f.DESCR_NAT); });
    for (const TRegistro0450 &f : r.Registro0450)
        gravar(leiaute0("0450"), [&](TLinhaEFD &l) { l.Texto(f.COD_INF).Texto(f.TXT); });
    for (const TRegistro0460 &f : r.Registro0460)
        gravar(leiaute0("0460"), [&](TLinhaEFD &l) { l.Texto(f.COD_OBS).Texto(f.TXT); });
    // The window is tested here as well as in gravar. Otherwise a period before July 2010 would
    // run the hooks and report errors about accounts whose lines are then dropped.
    if (r.Registro0500.Count() > 0 && ExisteRegistroEFD(leiaute0("0500"), VersaoLeiaute(), DT_INI())) {
        gancho(OnBeforeWriteRegistro0500);
        // In the check of the nature the test for an empty code is needed, because contains finds
        // an empty string in any text.
        for (const TRegistro0500 &f : r.Registro0500) {
            // The nature is looked for within the text of the list.
            VerificarFmt(
                !f.COD_NAT_CC.isEmpty() && kNaturezasConta.contains(f.COD_NAT_CC),
                QStringLiteral("(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é "
                               "inválido!"),
                {f.COD_NAT_CC});
            // The comparison is exact, so a lower-case "s" or "a" is reported too.
            VerificarFmt(
                f.IND_CTA == QLatin1String("S") || f.IND_CTA == QLatin1String("A"),
                QStringLiteral("(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!"),
                {f.IND_CTA});
            gravar(
                leiaute0("0500"),
                [&](TLinhaEFD &l) {
                    l.Data(f.DT_ALT)
                        .Texto(f.COD_NAT_CC)
                        .Texto(f.IND_CTA)
                        .Texto(f.NIVEL)
                        .Texto(f.COD_CTA)
                        .Texto(f.NOME_CTA);
                },
                &OnWriteRegistro0500);
        }
        gancho(OnAfterWriteRegistro0500);
    }
    // Register 0600 has no window, so unlike 0500 it depends only on having entries.
    if (r.Registro0600.Count() > 0) {
        gancho(OnBeforeWriteRegistro0600);
        for (const TRegistro0600 &f : r.Registro0600)
            gravar(
                leiaute0("0600"), [&](TLinhaEFD &l) { l.Data(f.DT_ALT).Texto(f.COD_CCUS).Texto(f.CCUS); },
                &OnWriteRegistro0600);
        gancho(OnAfterWriteRegistro0600);
    }
}

// Does not use gravar, which raises the total only after the text is made and so would leave the
// closing line out of its own number. With 10 lines counted so far, the total becomes 11 first and
// 11 is written. The Before hook still sees 10. Each call adds one again, so it is meant to run
// once, after the other registers.
void TBloco_0::WriteRegistro0990()
{
    if (!m_registro0990)
        return;
    gancho(OnBeforeWriteRegistro0990);
    // The closing line counts itself.
    m_registro0990->QTD_LIN_0 += 1;
    QString linha = MontarLinhaEFD(*this, leiaute0("0990"), VersaoLeiaute(), DT_INI(),
                                   [&](TLinhaEFD &l) { l.Inteiro(m_registro0990->QTD_LIN_0); });
    if (OnWriteRegistro0990)
        OnWriteRegistro0990(linha);
    AdicionarLinha(linha, true);
    gancho(OnAfterWriteRegistro0990);
}
