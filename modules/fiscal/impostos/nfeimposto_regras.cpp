/*
 * Answers the tax-table editor's questions from constant tables: which entries a list offers,
 * which fields a tax situation turns on, what a new row starts with and whether a CFOP suits SAT.
 * A caller passes a situation code or a column name as text; the lookup compares it with the
 * tables and gives back copied string lists, a bit mask of fields or an error text. On the ICMS
 * page, the same bits join the rule rows, the SAT mask and the column table. The lookups keep no
 * state between calls, so their order is free. GravarPadroes alone changes something outside, the
 * row of the dataset it is given.
 */
#include "nfeimposto_regras.h"

#include "radudfeutil.h"

#include "platform/db/vxdb.h"

#include <QVariant>

#include <array>

namespace nfeimposto {

namespace {

using TItem = TItemLista;

// Row order is the order in which the choices are offered when the table is not for SAT. The codes
// are text, so "00" and "02" keep their leading zero. A code added here also needs a row in
// kRegrasICMS, or it will turn no field on, and an entry in kSituacoesICMSSAT if SAT tables are to
// offer it.
constexpr std::array<TItem, 25> kSituacoesICMS{{
    {"101", "101-TRIBUTADA COM PERMISSÃO DE CRÉDITO"},
    {"102", "102-TRIBUTADA SEM PERMISSÃO DE CRÉDITO"},
    {"103", "103-ISENÇÃO ICMS PARA FAIXA DE RECEITA BRUTA"},
    {"201", "201-COM PERMISSÃO DE CRÉDITO E COBRANÇA ICMS POR ST"},
    {"202", "202-SEM PERMISSÃO DE CRÉDITO E COBRANÇA ICMS POR ST"},
    {"203", "203-ISENÇÃO ICMS P/ FAIXA DE RECEITA BRUTA E COBRANÇA ICMS POR ST"},
    {"300", "300-IMUNE"},
    {"400", "400-NÃO TRIBUTADA"},
    {"500", "500-ICMS COBRADO ANTERIORMENTE POR ST OU POR ANTECIPAÇÃO"},
    {"900", "900-OUTROS"},
    {"00", "00-TRIBUTADA INTEGRALMENTE"},
    {"02", "02-TRIBUTAÇÃO MONOFÁSICA PRÓPRIA SOBRE COMBUSTÍVEIS"},
    {"10", "10-TRIBUTADA C/ COBRANÇA ICMS POR SUBST."},
    {"15", "15-TRIBUTAÇÃO MONOFÁSICA PRÓPRIA C/ RESPONS. PELA RETENÇÃO S/ COMBUSTÍVEIS"},
    {"20", "20-C/ REDUÇÃO BC"},
    {"30", "30-ISENTA OU NÃO TRIBUTADA"},
    {"40", "40-ISENTA"},
    {"41", "41-NÃO TRIBUTADA"},
    {"50", "50-SUSPENSÃO"},
    {"51", "51-DIFERIMENTO"},
    {"53", "53-TRIBUTAÇÃO MONOFÁSICA S/ COMBUSTÍVEIS C/ RECOLHIMENTO DIFERIDO"},
    {"60", "60-COBRANDO ANT. POR SUBST."},
    {"61", "61-TRIBUTAÇÃO MONOFÁSICA S/ COMBUSTÍVEIS COBRADA ANTERIORMENTE"},
    {"70", "70-C/ RED. BC E COBRADO ANT. POR SUBST."},
    {"90", "90-OUTRAS"},
}};

// What a SAT table may use of the list above, in its order.
constexpr std::array<const char *, 11> kSituacoesICMSSAT{
    {"102", "300", "400", "500", "900", "00", "20", "40", "41", "60", "90"}};
// The SAT takes 400 from this day on.
constexpr int kAno400 = 2016, kMes400 = 6, kDia400 = 1;

// The declared size has to follow the rows: too many rows do not compile, but too few leave
// entries with null pointers, which would show up as blank choices. The same holds for the other
// sized lists here.
constexpr std::array<TItem, 14> kSituacoesIPI{{
    {"00", "00 - ENTRADA COM RECUPERAÇÃO DE CRÉDITO"},
    {"01", "01 - ENTRADA TRIBUTADA COM ALÍQUOTA ZERO"},
    {"02", "02 - ENTRADA ISENTA"},
    {"03", "03 - ENTRADA NÃO-TRIBUTADA"},
    {"04", "04 - ENTRADA IMUNE"},
    {"05", "05 - ENTRADA COM SUSPENSÃO"},
    {"49", "49 - OUTRAS ENTRADAS"},
    {"50", "50 - SAÍDA TRIBUTADA"},
    {"51", "51 - SAÍDA TRIBUTADA COM ALÍQUOTA ZERO"},
    {"52", "52 - SAÍDA ISENTA"},
    {"53", "53 - SAÍDA NÃO-TRIBUTADA"},
    {"54", "54 - SAÍDA IMUNE"},
    {"55", "55 - SAÍDA COM SUSPENSÃO"},
    {"99", "99 - OUTRAS SAÍDAS"},
}};

// Position matters here, not just the code: the SAT list is cut out as the first kPISCOFINSSAT
// rows plus the last one. A row inserted before "49" would push "49" out of the SAT list, and a
// row added after "99" would take the place of "99" in it.
constexpr std::array<TItem, 33> kSituacoesPISCOFINS{{
    {"01", "01 - OPERAÇÃO TRIBUTÁVEL (BASE DE CÁLCULO = VALOR DA OPERAÇÃO ALÍQUOTA NORMAL CUMULATIVO/NÃO "
           "CUMULATIVO)"},
    {"02", "02 - OPERAÇÃO TRIBUTÁVEL (BASE DE CÁLCULO = VALOR DA OPERAÇÃO (ALÍQUOTA DIFERENCIADA))"},
    {"03", "03 - OPERAÇÃO TRIBUTÁVEL (BASE DE CÁLCULO = QUANTIDADE VENDIDA X ALÍQUOTA POR UNIDADE DE PRODUTO)"},
    {"04", "04 - OPERAÇÃO TRIBUTÁVEL (TRIBUTAÇÃO MONOFÁSICA (ALÍQUOTA ZERO))"},
    {"05", "05 - OPERAÇÃO TRIBUTÁVEL (SUBSTITUIÇÃO TRIBUTÁRIA)"},
    {"06", "06 - OPERAÇÃO TRIBUTÁVEL (ALÍQUOTA ZERO)"},
    {"07", "07 - OPERAÇÃO ISENTA DA CONTRIBUIÇÃO"},
    {"08", "08 - OPERAÇÃO SEM INCIDÊNCIA DA CONTRIBUIÇÃO"},
    {"09", "09 - OPERAÇÃO COM SUSPENSÃO DA CONTRIBUIÇÃO"},
    {"49", "49 - Outras Operações de Saída"},
    {"50", "50 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado "
           "Interno"},
    {"51", "51 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado "
           "Interno"},
    {"52", "52 - Operação com Direito a Crédito – Vinculada Exclusivamente a Receita de Exportação"},
    {"53", "53 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
           "Interno"},
    {"54", "54 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de "
           "Exportação"},
    {"55", "55 - Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de "
           "Exportação"},
    {"56", "56 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
           "Interno, e de Exportação"},
    {"60", "60 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no "
           "Mercado Interno"},
    {"61", "61 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no "
           "Mercado Interno"},
    {"62", "62 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação"},
    {"63", "63 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no "
           "Mercado Interno"},
    {"64", "64 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e "
           "de Exportação"},
    {"65", "65 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado "
           "Interno e de Exportação"},
    {"66", "66 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no "
           "Mercado Interno, e de Exportação"},
    {"67", "67 - Crédito Presumido - Outras Operações"},
    {"70", "70 - Operação de Aquisição sem Direito a Crédito"},
    {"71", "71 - Operação de Aquisição com Isenção"},
    {"72", "72 - Operação de Aquisição com Suspensão"},
    {"73", "73 - Operação de Aquisição a Alíquota Zero"},
    {"74", "74 - Operação de Aquisição; sem Incidência da Contribuição"},
    {"75", "75 - Operação de Aquisição por Substituição Tributária"},
    {"98", "98 - Outras Operações de Entrada"},
    {"99", "99 - OUTRAS OPERAÇÕES"},
}};

// A SAT table's PIS and COFINS: 01 to 09, 49 and 99 (the first ten and the last).
constexpr int kPISCOFINSSAT = 10;

// The other lists of the editor, by column.
constexpr std::array<TItem, 9> kOrigens{{
    {"0", "0 - NACIONAL, EXCETO AS INDICADAS NOS CÓDIGOS 3, 4, 5 E 8"},
    {"1", "1 - ESTRANGEIRA - IMPORTAÇÃO DIRETA, EXCETO A INDICADA NO CÓDIGO 6"},
    {"2", "2 - ESTRANGEIRA - ADQUIRIDA NO MERCADO INTERNO, EXCETO A INDICADA NO CÓDIGO 7"},
    {"3", "3 - NACIONAL, CONTEÚDO DE IMPORTAÇÃO SUPERIOR A 40% E INFERIOR OU IGUAL A 70%"},
    {"4", "4 - NACIONAL, PRODUZIDA CONFORME OS PROCESSOS PRODUTIVOS BÁSICOS"},
    {"5", "5 - NACIONAL, CONTEÚDO DE IMPORTAÇÃO INFERIOR OU IGUAL A 40%"},
    {"6", "6 - ESTRANGEIRA - IMPORTAÇÃO DIRETA, SEM SIMILAR NACIONAL, CONSTANTE EM LISTA DA CAMEX"},
    {"7", "7 - ESTRANGEIRA - ADQUIRIDA NO MERCADO INTERNO, SEM SIMILAR NACIONAL, CONSTANTE EM LISTA DA CAMEX"},
    {"8", "8 - NACIONAL, CONTEÚDO DE IMPORTAÇÃO SUPERIOR A 70%"},
}};
// These numbers are not interchangeable with those of kModalidadesST: the added-value margin is
// "0" here and "4" there, and the price list value is "1" here and "5" there.
constexpr std::array<TItem, 4> kModalidades{{
    {"0", "MARGEM DE VALOR AGREGADO (%)"},
    {"1", "PAUTA (Valor)"},
    {"2", "PREÇO TABELADO MÁX. (valor)"},
    {"3", "VALOR DA OPERAÇÃO"},
}};
// Used for the ST column only; a value copied over from the column of kModalidades would mean
// something else here.
constexpr std::array<TItem, 7> kModalidadesST{{
    {"0", "PREÇO TABELADO OU MÁXIMO SUGERIDO"},
    {"1", "LISTA NEGATIVA (VALOR)"},
    {"2", "LISTA POSITIVA (VALOR)"},
    {"3", "LISTA NEUTRA (VALOR)"},
    {"4", "MARGEM VALOR AGREGADO (%)"},
    {"5", "PAUTA (VALOR)"},
    {"6", "VALOR DA OPERAÇÃO"},
}};
// The codes have gaps (no 2, then 12, 16 and 90), so a row's position can't stand for its code:
// "16" is the twelfth row.
constexpr std::array<TItem, 13> kMotivosDeson{{
    {"1", "1 - TÁXI"},
    {"3", "3 - PRODUTOR AGROPECUÁRIO"},
    {"4", "4 - FROTISTA/LOCADORA"},
    {"5", "5 - DIPLOMÁTICO/CONSULAR"},
    {"6", "6 - UTILITÁRIOS E MOTOCICLETAS DA AMAZÔNIA OCIDENTAL E ÁREAS DE LIVRE COMÉRCIO"},
    {"7", "7 - SUFRAMA"},
    {"8", "8 - VENDA A ÓRGÃO PÚBLICO"},
    {"9", "9 - OUTROS"},
    {"10", "10 - DEFICIENTE CONDUTOR"},
    {"11", "11 - DEFICIENTE NÃO CONDUTOR"},
    {"12", "12 - ÓRGÃO DE FOMENTO E DESENVOLVIMENTO AGROPECUÁRIO"},
    {"16", "16 - OLIMPÍADAS RIO 2016"},
    {"90", "90 - SOLICITADO PELO FISCO"},
}};
// The stored value is the identifier, not the number in the caption: choosing "9 - OUTROS" stores
// "mdiOutros". Changing an identifier would orphan the rows already saved with it.
constexpr std::array<TItem, 3> kMotivosDesonST{{
    {"mdiProdutorAgropecuario", "3 - USO NA AGROPECUÁRIA"},
    {"mdiOutros", "9 - OUTROS"},
    {"mdiOrgaoFomento", "12 - ÓRGÃO DE FOMENTO E DESENVOLVIMENTO AGROPECUÁRIO"},
}};
// The codes are "1" and "9" with nothing between them, so the second row stores "9", not "2".
constexpr std::array<TItem, 2> kMotivosRedAdRem{{
    {"1", "TRANSPORTE COLETIVO DE PASSAGEIROS"},
    {"9", "OUTROS"},
}};
// Same three choices as kSomaCOFINSST but with other identifiers, so the two lists can't be
// merged. "ispNenhum" is also the default in kPadroes and has to be spelled alike in both places.
constexpr std::array<TItem, 3> kSomaPISST{{
    {"ispNenhum", "NENHUM"},
    {"ispPISSTNaoCompoe", "NÃO COMPÕE O TOTAL"},
    {"ispPISSTCompoe", "COMPÕE O TOTAL"},
}};
// "iscNenhum" is repeated in kPadroes as the default of NFA_INDSOMACOFINSST; change both together.
constexpr std::array<TItem, 3> kSomaCOFINSST{{
    {"iscNenhum", "NENHUM"},
    {"iscCOFINSSTNaoCompoe", "NÃO COMPÕE O TOTAL"},
    {"iscCOFINSSTCompoe", "COMPÕE O TOTAL"},
}};
// Stored as a bare digit; unlike in most lists with codes, the caption does not show it.
constexpr std::array<TItem, 7> kExigibilidades{{
    {"1", "EXIGÍVEL"},
    {"2", "NÃO INCIDÊNCIA"},
    {"3", "ISENÇÃO"},
    {"4", "EXPORTAÇÃO"},
    {"5", "IMUNIDADE"},
    {"6", "EXIGIBILIDADE SUSPENSA POR DECISÃO JUDICIAL"},
    {"7", "EXIGIBILIDADE SUSPENSA POR PROCESSO ADMINISTRATIVO"},
}};
// No is stored as "2", not "0", so the column can't be read as a plain true or false.
constexpr std::array<TItem, 2> kIncentivos{{{"1", "SIM"}, {"2", "NÃO"}}};
// Shared by the column of the taxable event's municipality and that of the incidence; a change to
// the captions shows in both.
constexpr std::array<TItem, 2> kMunicipios{{
    {"1", "POR PADRÃO É O DA EMPRESA"},
    {"2", "POR PADRÃO É O DO CLIENTE"},
}};
// The ISS nature of operation of a CF-e item.
constexpr std::array<TItem, 9> kNaturezasSAT{{
    {"0", "00 - Não há / não é serviço"},
    {"1", "01 - Tributação no município"},
    {"2", "02 - Tributação fora do município"},
    {"3", "03 - Isenção"},
    {"4", "04 - Imune"},
    {"5", "05 - Exigibilidade suspensa por decisão judicial"},
    {"6", "06 - Exigibilidade suspensa por procedimento administrativo"},
    {"7", "07 - Não incidência"},
    {"8", "08 - Exportação de Serviço"},
}};
// The value is a plain choice and not a sum of bits: "1" enters both bases and the note total, "3"
// only the ICMS base and the total, "7" the total alone. Four columns share the list (IPI,
// insurance, expenses and freight); of their defaults in kPadroes, expenses start at 7 and the
// others at 1.
constexpr std::array<TItem, 8> kTiposTotal{{
    {"0", "NÃO ENTRA EM NENHUM TOTAL DA NOTA"},
    {"1", "ENTRA NA BASE DE CÁLCULO DO ICMS, ICMS SUB E TOTAL NOTA"},
    {"2", "ENTRA NA BASE DE CÁLCULO DO ICMS E ICMS SUB"},
    {"3", "ENTRA NA BASE DE CÁLCULO DO ICMS E TOTAL NOTA"},
    {"4", "ENTRA NA BASE DE CÁLCULO DO ICMS SUB E TOTAL NOTA"},
    {"5", "ENTRA NA BASE DE CÁLCULO DO ICMS"},
    {"6", "ENTRA NA BASE DE CÁLCULO DO ICMS SUB"},
    {"7", "ENTRA NO TOTAL NOTA"},
}};
// The value gives the sign with which an amount enters the note total: "0" leaves it out, "1" adds
// it, "2" subtracts it. For example, kPadroes starts ICMS at 0, ICMS ST at 1 and the ICMS relief
// at 2.
constexpr std::array<TItem, 3> kTiposValor{{
    {"0", "NÃO ENTRA NO TOTAL DA NOTA"},
    {"1", "ACRESCE TOTAL DA NOTA"},
    {"2", "SUBTRAI TOTAL DA NOTA"},
}};

// Ties a column to its list without copying it, so several columns can point at the same array.
struct TListaColuna
{
    // Compared exactly, upper and lower case included. One name starts with NTA_ and not NFA_, and
    // kPadroes spells it the same way.
    const char *coluna;
    // A view that takes its length from the array, which lets lists of different sizes share one
    // table. It owns nothing, so the array has to live as long as the program, as the constants
    // above do.
    std::span<const TItem> itens;
};

// The ICMS, PIS and COFINS situations depend on the table's mode and are not here.
constexpr std::array<TListaColuna, 30> kListasColunas{{
    {"NFA_NFE_ICMS_ORIGEM", kOrigens},
    {"NFA_NFE_ICMS_MODALIDADE", kModalidades},
    {"NFA_NFE_ICMS_MODALIDADEST", kModalidadesST},
    {"NFA_ICMSDESONMOT", kMotivosDeson},
    {"NFA_ICMSMOTDESICMSST", kMotivosDesonST},
    {"NFA_ICMS_MOTREDADREM", kMotivosRedAdRem},
    {"NFA_INDSOMAPISST", kSomaPISST},
    {"NFA_INDSOMACOFINSST", kSomaCOFINSST},
    {"NFA_NFE_IPI_SITUACAOTRIB", kSituacoesIPI},
    {"NFA_NFE_ISS_EXIGIBILIDADE", kExigibilidades},
    {"NFA_NFE_ISS_INCENTIVOFISCAL", kIncentivos},
    {"NFA_NFE_ISS_MUNFATOGERADOR", kMunicipios},
    {"NFA_NFE_ISS_MUNINCIDENCIA", kMunicipios},
    {"NFA_SAT_ISS_CNATOP", kNaturezasSAT},
    {"NFA_TIPO_IPI", kTiposTotal},
    {"NFA_TIPO_SEGURO", kTiposTotal},
    {"NFA_TIPO_DESPESAS", kTiposTotal},
    {"NFA_TIPO_FRETE", kTiposTotal},
    {"NFA_TIPO_ICMS", kTiposValor},
    {"NFA_TIPO_ICMSST", kTiposValor},
    {"NFA_TIPO_ISS", kTiposValor},
    {"NFA_TIPO_PIS", kTiposValor},
    {"NFA_TIPO_PISST", kTiposValor},
    {"NFA_TIPO_PISSERV", kTiposValor},
    {"NFA_TIPO_COFINS", kTiposValor},
    {"NFA_TIPO_COFINSST", kTiposValor},
    {"NFA_TIPO_COFINSSERV", kTiposValor},
    {"NTA_TIPO_IPIDEVOL", kTiposValor},
    {"NFA_TIPO_ICMSDESON", kTiposValor},
    {"NFA_TIPO_FCPST", kTiposValor},
}};

// Turns a constant list into the two parallel string lists callers get: entry n of valores belongs
// to entry n of textos. The strings are copies, so the caller may change them freely.
TLista listaDe(std::span<const TItem> itens)
{
    TLista l;
    for (const TItem &i : itens) {
        // The stored values are plain ASCII, while the captions carry accents and must be read as
        // UTF-8; read as Latin-1, each accented letter would turn into two wrong characters.
        l.valores << QString::fromLatin1(i.valor);
        l.textos << QString::fromUtf8(i.texto);
    }
    return l;
}

// ---- the ICMS enable matrix ----

constexpr std::uint32_t kGrupoST = icAliquotaST | icMVA | icRedBaseST;
// Contains the whole ST group, so a row that uses it turns on the ST rate, the MVA and the ST base
// reduction as well.
constexpr std::uint32_t kGrupoCompleto = icOrigem | icModalidade | icRedBase | icAliquota | icModalidadeST | kGrupoST;
// Origin plus the relieved amount and its reason: an exempt situation has no rate to fill in, but
// may have to state the tax it waives.
constexpr std::uint32_t kIsento = icOrigem | icDesonerado | icMotivoDeson;

// The first row that lists the situation wins, so a code belongs in one row only. Codes between
// the bars are compared whole: "40|50" answers to "40" and to "50", but not to "4" or "0". The
// flag is true for 41 alone, which also turns on the ST rate that the flag renames.
constexpr std::array<TRegraICMS, 17> kRegrasICMS{{
    {"00", icOrigem | icModalidade | icAliquota, false},
    {"02", icOrigem | icAdRem, false},
    {"10", icOrigem | icModalidade | icAliquota | icModalidadeST | kGrupoST | icMotivoDesonST, false},
    {"15", icOrigem | icAdRem | icRedAdRem | icMotRedAdRem | icAdRemReten, false},
    {"20", icOrigem | icModalidade | icAliquota | icRedBase | icDesonerado | icMotivoDeson, false},
    {"40|50", kIsento, false},
    {"41", kIsento | icAliquotaST | icRedBCEfet | icAliqEfet, true},
    {"51", icOrigem | icModalidade | icRedBase | icAliquota | icDiferimento, false},
    {"53", icOrigem | icAdRem | icDiferimento, false},
    {"60|500", icOrigem | icRedBCEfet | icAliqEfet, false},
    {"61", icOrigem | icAdRemRet, false},
    {"70|90", kGrupoCompleto | icDesonerado | icMotivoDeson | icMotivoDesonST, false},
    {"101", icOrigem | icCredSimples, false},
    {"102|103|300|400", icOrigem, false},
    {"201|900", kGrupoCompleto | icCredSimples, false},
    {"202|203", icOrigem | icRedBase | icAliquota | icModalidadeST | kGrupoST, false},
    // 30 and an empty situation turn nothing on, nor does one outside the lists.
    {"30|", 0, false},
}};

// A mask of bits to remove, not to add. For situation 20 it takes away the modality, the base
// reduction, the relief and its reason, which leaves the origin and the rate.
constexpr std::uint32_t kForaDoSAT =
    icModalidade | icModalidadeST | kGrupoST | icRedBase | icDesonerado | icMotivoDeson | icDiferimento | icCredSimples;

// Row n must hold bit n, so a caller can go from a bit's position straight to its column; the
// static_assert below stops the build when two rows are swapped.
constexpr std::array<TColunaICMS, 20> kColunasICMS{{
    {icOrigem, "NFA_NFE_ICMS_ORIGEM"},
    {icModalidade, "NFA_NFE_ICMS_MODALIDADE"},
    {icModalidadeST, "NFA_NFE_ICMS_MODALIDADEST"},
    {icAliquota, "NFA_ICMS"},
    {icAliquotaST, "NFA_ICMSUB"},
    {icRedBase, "NFA_ICMSREDBASE"},
    {icMVA, "NFA_MVA"},
    {icRedBaseST, "NFA_ICMSSTREDBASE"},
    {icDesonerado, "NFA_ICMSDESON"},
    {icMotivoDeson, "NFA_ICMSDESONMOT"},
    {icMotivoDesonST, "NFA_ICMSMOTDESICMSST"},
    {icDiferimento, "NFA_ICMSDIFERIMENTO"},
    {icCredSimples, "NFA_NFE_CREDSIMPLESALIQMES"},
    {icRedBCEfet, "NFA_NFE_PREDBCEFET"},
    {icAliqEfet, "NFA_NFE_PICMSEFET"},
    {icAdRem, "NFA_ICMS_ADREMICMS"},
    {icRedAdRem, "NFA_ICMS_PREDADREM"},
    {icMotRedAdRem, "NFA_ICMS_MOTREDADREM"},
    {icAdRemRet, "NFA_ICMS_ADREMICMSRET"},
    {icAdRemReten, "NFA_ICMS_ADREMICMSRETEN"},
}};

// Runs at compile time. It also catches a declared size larger than the rows, because a row left
// out has campo 0, which matches no bit. It looks at the rows only: a new bit in TCampoICMS that
// gets no row here goes unnoticed.
constexpr bool colunasEmOrdem()
{
    // Row 0 has to hold 1, row 3 has to hold 8 (icAliquota), and so on up to row 19.
    for (std::size_t i = 0; i < kColunasICMS.size(); ++i)
        if (kColunasICMS[i].campo != (1u << i))
            return false;
    return true;
}
static_assert(colunasEmOrdem(), "one column per bit of the ICMS page, in the order of the bits");

// Finds the matrix row of a situation, the shared step behind CamposICMS and RotuloSTDestino. The
// pointer leads into the constant table, so it stays valid and must not be freed; it is null when
// no row lists the code, and both callers check for that.
const TRegraICMS *regraICMS(const QString &situacao)
{
    // Blanks around the code are dropped, so " 00 " finds the row of "00". A code made only of
    // blanks becomes empty and matches the "30|" row, because splitting at the bar keeps the empty
    // part after it.
    const QString s = situacao.trimmed();
    for (const TRegraICMS &r : kRegrasICMS)
        if (QString::fromLatin1(r.situacoes).split(QLatin1Char('|')).contains(s))
            return &r;
    return nullptr;
}

// ---- defaults of a new table ----

enum class TPadrao { Texto, Inteiro, Zero };
// One default: the column, how its value is written and the value itself.
struct TColunaPadrao
{
    const char *coluna;
    // Picks the setter GravarPadroes uses, which is why a digit may be text in one column and an
    // integer in another.
    TPadrao tipo;
    const char *valor; // text or integer as text; unused for Zero
};

// The size is counted from the rows, so a default can be added without touching a number. The
// situations fit the zero rates below them: IPI "53" leaves the IPI rate off in
// AliquotaIPIHabilitada, and "07" turns on neither field in CamposPISCOFINS. A column the dataset
// lacks is passed over.
constexpr TColunaPadrao kPadroes[] = {
    // "NFA_NFE_ICMS_SITUACAOTRIB" depends on the company's regime: GravarPadroes.
    {"NFA_NFE_IPI_SITUACAOTRIB", TPadrao::Texto, "53"},
    {"NFA_NFE_PIS_SITUACAOTRIB", TPadrao::Texto, "07"},
    {"NFA_NFE_COFINS_SITUACAOTRIB", TPadrao::Texto, "07"},
    {"NFA_NFE_INDTOT", TPadrao::Texto, "1"},
    {"NFA_SAT", TPadrao::Inteiro, "1"},
    {"NFA_TIPO_IPI", TPadrao::Inteiro, "1"},
    {"NFA_TIPO_SEGURO", TPadrao::Inteiro, "1"},
    {"NFA_TIPO_DESPESAS", TPadrao::Inteiro, "7"},
    {"NFA_TIPO_FRETE", TPadrao::Inteiro, "1"},
    {"NFA_TIPO_ICMS", TPadrao::Inteiro, "0"},
    {"NFA_TIPO_ICMSST", TPadrao::Inteiro, "1"},
    {"NFA_TIPO_ISS", TPadrao::Inteiro, "0"},
    {"NFA_TIPO_PIS", TPadrao::Inteiro, "0"},
    {"NFA_TIPO_PISST", TPadrao::Inteiro, "0"},
    {"NFA_TIPO_PISSERV", TPadrao::Inteiro, "0"},
    {"NFA_TIPO_COFINS", TPadrao::Inteiro, "0"},
    {"NFA_TIPO_COFINSST", TPadrao::Inteiro, "0"},
    {"NFA_TIPO_COFINSSERV", TPadrao::Inteiro, "0"},
    {"NTA_TIPO_IPIDEVOL", TPadrao::Inteiro, "1"},
    {"NFA_TIPO_ICMSDESON", TPadrao::Inteiro, "2"},
    {"NFA_TIPO_FCPST", TPadrao::Inteiro, "1"},
    {"NFA_NFE_ICMS_ORIGEM", TPadrao::Texto, "0"},
    {"NFA_ICMS", TPadrao::Zero, nullptr},
    {"NFA_ICMSUB", TPadrao::Zero, nullptr},
    {"NFA_ICMSREDBASE", TPadrao::Zero, nullptr},
    {"NFA_MVA", TPadrao::Zero, nullptr},
    {"NFA_ICMSSTREDBASE", TPadrao::Zero, nullptr},
    {"NFA_ICMSDESON", TPadrao::Zero, nullptr},
    {"NFA_ICMSDIFERIMENTO", TPadrao::Zero, nullptr},
    {"NFA_NFE_CREDSIMPLESALIQMES", TPadrao::Zero, nullptr},
    {"NFA_NFE_VBCUFDEST_P", TPadrao::Zero, nullptr},
    {"NFA_NFE_PICMSUFDEST", TPadrao::Zero, nullptr},
    {"NFA_NFE_PICMSINTER", TPadrao::Zero, nullptr},
    {"NFA_NFE_PICMSINTERPART", TPadrao::Zero, nullptr},
    {"NFA_NFE_PFCPUFDEST", TPadrao::Zero, nullptr},
    {"NFA_PIS", TPadrao::Zero, nullptr},
    {"NFA_PISSUB", TPadrao::Zero, nullptr},
    {"NFA_PISUNITARIO", TPadrao::Zero, nullptr},
    {"NFA_PISSERV", TPadrao::Zero, nullptr},
    {"NFA_PISUNITARIOST", TPadrao::Zero, nullptr},
    {"NFA_INDSOMAPISST", TPadrao::Texto, "ispNenhum"},
    {"NFA_COFINS", TPadrao::Zero, nullptr},
    {"NFA_COFINSSUB", TPadrao::Zero, nullptr},
    {"NFA_COFINSUNITARIO", TPadrao::Zero, nullptr},
    {"NFA_COFINSSERV", TPadrao::Zero, nullptr},
    {"NFA_COFINSUNITARIOST", TPadrao::Zero, nullptr},
    {"NFA_INDSOMACOFINSST", TPadrao::Texto, "iscNenhum"},
    {"NFA_REMOVEICMS_PISCOFINS", TPadrao::Inteiro, "0"},
    {"NFA_IPI", TPadrao::Zero, nullptr},
    {"NFA_ISS", TPadrao::Zero, nullptr},
    {"NFA_SAT_ISS_CNATOP", TPadrao::Inteiro, "0"},
    {"NFA_COMB_QTEMP", TPadrao::Zero, nullptr},
    {"NFA_COMB_CIDE_VALIQPROD", TPadrao::Zero, nullptr},
    {"NFA_COMB_CIDE_CALCULAR", TPadrao::Inteiro, "1"},
    {"NFA_COMB_PGLP", TPadrao::Zero, nullptr},
    {"NFA_COMB_PGNN", TPadrao::Zero, nullptr},
    {"NFA_COMB_PGNI", TPadrao::Zero, nullptr},
    {"NFA_COMB_VPART", TPadrao::Zero, nullptr},
    {"NFA_NFE_PFCP", TPadrao::Zero, nullptr},
    {"NFA_NFE_PFCPST", TPadrao::Zero, nullptr},
    {"NFA_NFE_PFCPRET", TPadrao::Zero, nullptr},
    {"NFA_NFE_PST", TPadrao::Zero, nullptr},
};

// The names in brackets are markers that LinhasMarcadores also explains, so keep the spelling
// equal in both.
const QString kTextoDIFAL = QStringLiteral(
    "Valores totais do ICMS Interestadual: DIFAL da UF destino [ICMSUFDEST] + FCP [ICMSFCPUFDEST]; DIFAL da UF "
    "Origem [ICMSUFREMET]. ");

} // namespace

// A SAT table gets 11 situations, or 10 while 400 is not yet accepted. The date comes in as a
// parameter, so the result depends on the arguments alone.
TLista SituacoesICMS(bool sat, const QDate &hoje)
{
    if (!sat)
        return listaDe(kSituacoesICMS);
    TLista l;
    // The first day counts: 2016-05-31 leaves 400 out, 2016-06-01 lets it in.
    const bool com400 = hoje >= QDate(kAno400, kMes400, kDia400);
    // The outer loop runs over the SAT codes, so their order decides the result's order. The
    // caption is fetched from the full list, which keeps each text in one place; a SAT code
    // without a row there would be left out silently.
    for (const char *codigo : kSituacoesICMSSAT) {
        // qstrcmp compares the characters; a plain == would compare the addresses of the two
        // literals.
        if (!com400 && qstrcmp(codigo, "400") == 0)
            continue;
        for (const TItem &i : kSituacoesICMS)
            if (qstrcmp(i.valor, codigo) == 0) {
                l.valores << QString::fromLatin1(i.valor);
                l.textos << QString::fromUtf8(i.texto);
            }
    }
    return l;
}

// For SAT, the list is put together from both ends of the full one: "01" to "09" and "49" from the
// front, then "99" from the back, 11 entries in all.
TLista SituacoesPISCOFINS(bool sat)
{
    if (!sat)
        return listaDe(kSituacoesPISCOFINS);
    // The array is wrapped in a span because first() and last() belong to std::span and not to
    // std::array.
    TLista l = listaDe(std::span<const TItem>(kSituacoesPISCOFINS).first(kPISCOFINSSAT));
    const TLista ultima = listaDe(std::span<const TItem>(kSituacoesPISCOFINS).last(1));
    // Both halves have to grow together, or the captions would no longer line up with their
    // values.
    l.valores += ultima.valores;
    l.textos += ultima.textos;
    return l;
}

// Takes no table mode, unlike its ICMS and PIS/COFINS counterparts; ListaDaColuna gives the same
// list for the IPI situation column.
TLista SituacoesIPI()
{
    return listaDe(kSituacoesIPI);
}

// The names are compared one by one and case counts. The ICMS, PIS and COFINS situation columns
// also come back empty, since their lists need the table mode; ask SituacoesICMS or
// SituacoesPISCOFINS for those.
TLista ListaDaColuna(const QString &coluna)
{
    for (const TListaColuna &c : kListasColunas)
        if (coluna == QLatin1String(c.coluna))
            return listaDe(c.itens);
    return {};
}

QStringList ItensListaServico()
{
    // The items of the service list the fiscal library knows, up to 26.01.
    QStringList itens;
    // The number holds the group times 100 plus the item: 101 becomes "01.01" and 1402 would
    // become "14.02". The loop tries each number in the range and ValidarListaServicos sorts out
    // those that are no item, so the result is in ascending order. That makes 2501 checks per
    // call, worth remembering before calling it repeatedly.
    for (int codigo = 101; codigo <= 2601; ++codigo)
        if (ValidarListaServicos(codigo))
            itens << QStringLiteral("%1.%2").arg(codigo / 100, 2, 10, QLatin1Char('0')).arg(codigo % 100, 2, 10,
                                                                                          QLatin1Char('0'));
    return itens;
}

// The span looks into a constant table that lives as long as the program, so callers may keep it.
std::span<const TColunaICMS> ColunasICMS()
{
    return kColunasICMS;
}

std::span<const TRegraICMS> RegrasICMS()
{
    return kRegrasICMS;
}

// Gives out the same mask CamposICMS applies, for a caller that works from the rows of RegrasICMS
// and has to remove the SAT fields itself.
std::uint32_t CamposForaDoSAT()
{
    return kForaDoSAT;
}

// Takes the matrix row's fields and, for SAT, clears the bits of kForaDoSAT. Situation 41 normally
// gives six fields; with sat set, the origin and the two effective-rate fields are left.
std::uint32_t CamposICMS(const QString &situacao, bool sat)
{
    const TRegraICMS *r = regraICMS(situacao);
    // An unknown code has no row and counts as no fields, the same answer 30 gives.
    const std::uint32_t campos = r ? r->campos : 0;
    return sat ? campos & ~kForaDoSAT : campos;
}

// True for 41 only; a situation without a row keeps the usual caption.
bool RotuloSTDestino(const QString &situacao)
{
    const TRegraICMS *r = regraICMS(situacao);
    return r && r->stDestino;
}

// Decides whether the percentage rate, the rate per unit, both or neither can be filled in. The
// default result, used for bad input too, is neither.
TCamposPISCOFINS CamposPISCOFINS(const QString &situacao)
{
    bool ok = false;
    const int s = situacao.trimmed().toInt(&ok);
    // The code must have exactly two characters: "1" and "001" both convert to 1 but are turned
    // away, while " 01 " passes because the blanks are trimmed first.
    if (!ok || situacao.trimmed().size() != 2)
        return {};
    // The values follow the order of the struct: aliquota first, then unitario.
    if (s == 1 || s == 2)
        return {true, false};
    // 03 is charged on the quantity sold times a rate per unit, so only the unit field applies.
    if (s == 3)
        return {false, true};
    // These situations don't settle how the tax is worked out, so both fields open. What falls
    // through gets neither: 04 to 09, and numbers in the gaps such as 57 or 68.
    const bool ambos = s == 49 || (s >= 50 && s <= 56) || (s >= 60 && s <= 67) || (s >= 70 && s <= 75) || s == 98 ||
                       s == 99;
    return {ambos, ambos};
}

// On for 00 and 50, the taxed entry and exit, and for 49 and 99, the "other" entries and exits;
// the zero-rate, exempt, untaxed, immune and suspended ones stay off. The comparison is by text,
// so "0" is not taken for "00".
bool AliquotaIPIHabilitada(const QString &situacao)
{
    const QString s = situacao.trimmed();
    return s == QLatin1String("00") || s == QLatin1String("49") || s == QLatin1String("50") ||
           s == QLatin1String("99");
}

// Sets the fields of the current row but does not post it; that stays with the caller. With
// somenteVazios false it overwrites what the row already holds.
void GravarPadroes(vxdb::DataSet &nfa, bool somenteVazios, const QString &regime)
{
    // Gives the field only when it may be written. Null covers two cases, a column the dataset
    // lacks and a filled one that must be kept, so the callers below need just one check.
    auto campo = [&](const QString &coluna) -> vxdb::Field * {
        vxdb::Field *f = nfa.FindField(coluna);
        return f && !(somenteVazios && !f->IsNull()) ? f : nullptr;
    };
    // Handled apart from kPadroes because the value depends on the regime. Anything but "1", an
    // empty regime included, gets "40".
    if (vxdb::Field *f = campo(QStringLiteral("NFA_NFE_ICMS_SITUACAOTRIB")))
        f->setAsString(regime.trimmed() == QLatin1String("1") ? QStringLiteral("400") : QStringLiteral("40"));
    for (const TColunaPadrao &p : kPadroes) {
        vxdb::Field *f = campo(QString::fromLatin1(p.coluna));
        if (!f)
            continue;
        switch (p.tipo) {
        case TPadrao::Texto:
            f->setAsString(QString::fromLatin1(p.valor));
            break;
        case TPadrao::Inteiro:
            // The table keeps integers as text so that one member serves both kinds; text that is
            // no number would be written as 0.
            f->setAsInteger(QByteArray(p.valor).toInt());
            break;
        // Writes 0 without reading valor, which is null in these rows.
        case TPadrao::Zero:
            f->setAsInteger(0);
            break;
        }
    }
}

// The checks run from general to specific and the first that fails gives the message, so an empty
// CFOP is reported as missing and not as incompatible.
QString ErroCFOPSAT(const QString &cfop)
{
    const QString c = cfop.trimmed();
    if (c.isEmpty())
        return QStringLiteral("Ao configurar uma tabela para SAT é obrigatório o preenchimento da CFOP!");
    // "5102" and "5.102" both pass, "6102" does not: only the first digit decides.
    if (!c.startsWith(QLatin1Char('5')))
        return QStringLiteral("Esta CFOP é incompatível com operações relacionadas ao SAT!");
    // The code may come with or without the dot, so both spellings are compared. It starts with 5
    // and would otherwise get through the check above.
    if (c == QLatin1String("5929") || c == QLatin1String("5.929"))
        return QStringLiteral("A CFOP 5929 não é usada com SAT!");
    return {};
}

// Existing text gets ". " before the addition, so "Abc" becomes "Abc. Valores totais...". It does
// not look for the DIFAL text in what is there, so a second call on the result adds it again.
QString ComTextoDIFAL(const QString &texto)
{
    return texto.isEmpty() ? kTextoDIFAL : texto + QStringLiteral(". ") + kTextoDIFAL;
}

// The lines are shown in this order, and the empty strings are blank lines that set the example
// apart.
QStringList LinhasMarcadores()
{
    return {
        QStringLiteral("Use estes marcadores para preencher as informações adicionais com valores da nota:"),
        QStringLiteral("[CREDICMSSIMPLES] - valor total do crédito de ICMS do simples nacional"),
        QStringLiteral("[CREDICMSSIMPLESPER] - percentual do crédito de ICMS do simples nacional"),
        QStringLiteral("[BASEICMS] - valor da base de ICMS"),
        QStringLiteral("[BASEICMSSUB] - valor da base de ICMS por substituição"),
        QStringLiteral("[VALORICMS] - valor do ICMS"),
        QStringLiteral("[VALORICMSSUB] - valor do ICMS por substituição"),
        QStringLiteral("[TOTALPRODUTOS] - valor dos produtos"),
        QStringLiteral("[SEGURO] - valor do seguro"),
        QStringLiteral("[FRETE] - valor do frete"),
        QStringLiteral("[DESPESAS] - valor das despesas adicionais"),
        QStringLiteral("[IPI] - valor do IPI"),
        QStringLiteral("[TOTAL] - valor total da nota"),
        QStringLiteral("[ICMSUFDEST] - valor do ICMS para a UF de destino (operações interestaduais)"),
        QStringLiteral("[ICMSUFREMET] - valor do ICMS para a UF remetente (operações interestaduais)"),
        QStringLiteral("[ICMSFCPUFDEST] - valor do ICMS destinado ao FCP para a UF de destino (operações "
                       "interestaduais)"),
        QString(),
        QStringLiteral("EXEMPLO: "),
        QString(),
        QStringLiteral("Valor total da nota: [TOTAL]. Partilha destino: [ICMSUFDEST]. Partilha remetente: "
                       "[ICMSUFREMET]."),
    };
}

} // namespace nfeimposto
