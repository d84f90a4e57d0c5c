/*
 * Runs one validation from start to end: it loads the rows of the document, applies the rules of
 * its kind stage by stage and passes each rule that fires to the caller's output function. Rules
 * see only the current row of each dataset, so the walkers load customer, product, bar-code row
 * and tax table before starting the stage that reads them. ValidaNota is the entry point and
 * builds fresh run data each time, so answers remembered by one run do not reach the next. The
 * CFOP tests at the end are plain text and number checks that the rule tables call.
 */
#include "validacao_dados.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_tributos.h"
#include "dm.h"
#include "validacao_regras.h"
#include "validacao_tabelas.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <array>

namespace {

// Milliseconds in a day, used to turn a time into a fraction of a day: 06:00 is 21600000 /
// 86400000 = 0.25.
constexpr double kValidacaoMsDia = 86400000.0;

vxdb::Field *campoValidacao(TDMDataSet &ds, const char *campo)
{
    // The one guard behind the readers below: a closed dataset, one without rows and a null column
    // all give nullptr, which they turn into empty text or 0.
    if (!ds.Active() || ds.IsEmpty())
        return nullptr;
    vxdb::Field &f = ds.FieldByName(QLatin1String(campo));
    return f.IsNull() ? nullptr : &f;
}

// What one run has: the data, the rules of its kind and where the lines go.
struct TExecucaoValidacao
{
    // Holds references to the run data and the output function, so it must not outlive the
    // ValidaNota call that owns them.
    TDadosValidacao &d;
    std::span<const TRegraValidacao> regras;
    const TSaidaCritica &saida;

    // Gives the code of the record the line points at, read when the rule fires, so an item rule
    // gets the product, table or item under check at that moment. Nenhuma gives 0.
    int codigo(TOrigemCodigo origem) const
    {
        TDM &dm = d.Dm;
        switch (origem) {
        case TOrigemCodigo::Cliente:
            return TDadosValidacao::Inteiro(dm.CON, "CON_CODIGO");
        case TOrigemCodigo::Produto:
            return TDadosValidacao::Inteiro(dm.PRO, "PRO_CODIGO");
        case TOrigemCodigo::Tabela:
            return TDadosValidacao::Inteiro(dm.NFA, "NFA_CODIGO");
        case TOrigemCodigo::Nota:
            return TDadosValidacao::Inteiro(dm.NTF, "NTF_CODIGO");
        case TOrigemCodigo::Item:
            return TDadosValidacao::Inteiro(dm.NTI, "NTI_CODIGO");
        case TOrigemCodigo::Nenhuma:
            break;
        }
        return 0;
    }

    void etapa(TEtapaValidacao e) const
    {
        // Scans the whole table and keeps its order, so rules come out in the order they are
        // listed within a stage. The code and text are built only after the condition holds.
        for (const TRegraValidacao &r : regras)
            if (r.Etapa == e && r.Aplica(d))
                saida({QString::fromLatin1(r.Nome), codigo(r.Origem), r.Alvo, r.Texto(d)});
    }
};

// The items of a note or a sale: each with its product, bar-code row and tax
// table loaded before the item rules run.
void validarItens(const TExecucaoValidacao &x, TDMDataSet &itens, bool marcaServicos)
{
    // Moves the dataset's own cursor and leaves it past the last row, so item columns are
    // meaningful only to rules of the Item stage.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        BibFiscalAbrirCaso("PRO", "PRO_CODIGO", TDadosValidacao::Inteiro(itens, "PRO_CODIGO"));
        BibFiscalAbrirCaso("PRC", "PRC_UUID", TDadosValidacao::Texto(itens, "PRC_UUID"));
        CarregaImpostoCodigo(TDadosValidacao::Inteiro(itens, "NFA_CODIGO"));
        // Once set, the flag stays set for the rest of the run: one service among ten products is
        // enough. Note rule N8 reads it.
        if (marcaServicos && x.d.ProInt("PRO_TIPO") == 5)
            x.d.TemServicos = true;
        x.etapa(TEtapaValidacao::Item);
    }
}

void validarNFe(const TExecucaoValidacao &x)
{
    TDadosValidacao &d = x.d;
    TDM &dm = d.Dm;
    LoadCliente();
    const QString modelo = d.Modelo();
    // An NFC-e made out to the consumer customer of the settings skips the customer checks. With
    // CON_CODIGO_CONSUMIDOR 1, a model 65 note for customer 1 skips them and one for customer 27
    // does not; model 55 always runs them.
    if (modelo == QLatin1String("55") ||
        (modelo == QLatin1String("65") &&
         d.NotaInt("CON_CODIGO") != TDadosValidacao::Inteiro(dm.CFG, "CON_CODIGO_CONSUMIDOR")))
        x.etapa(TEtapaValidacao::Cliente);
    LoadItensNF();
    // Must come before the Nota stage, because N8 asks whether a service was found.
    validarItens(x, dm.NTI, true);
    LoadRef();
    x.etapa(TEtapaValidacao::Registro);
    x.etapa(TEtapaValidacao::Nota);
    if (modelo == QLatin1String("55"))
        x.etapa(TEtapaValidacao::Modelo55);
    if (modelo == QLatin1String("65"))
        x.etapa(TEtapaValidacao::Modelo65);
    // Runs whatever the model, even one that is neither 55 nor 65.
    x.etapa(TEtapaValidacao::Final);
}

void validarSAT(const TExecucaoValidacao &x)
{
    TDM &dm = x.d.Dm;
    // A sale goes through the Cliente, Item and Registro stages alone; a rule filed under another
    // stage of the SAT table would not run.
    BibFiscalAbrirCaso("CON", "CON_CODIGO", TDadosValidacao::Inteiro(dm.SAT, "CON_CODIGO"));
    // An address, once begun, must be complete; a sale without one says nothing of its customer.
    if (!VazioValidacao(x.d.Cli("CON_ENDERECO")))
        x.etapa(TEtapaValidacao::Cliente);
    BibFiscalAbrirCaso("SAP", "SAT_CODIGO", TDadosValidacao::Inteiro(dm.SAT, "SAT_CODIGO"));
    validarItens(x, dm.SAP, false);
    x.etapa(TEtapaValidacao::Registro);
}

void validarNFSe(const TExecucaoValidacao &x)
{
    TDM &dm = x.d.Dm;
    BibFiscalAbrirCaso("CON", "CON_CODIGO", TDadosValidacao::Inteiro(dm.NFS, "CON_CODIGO"));
    // Unlike the SAT sale, the customer is checked even without an address. There is no item walk,
    // so Item rules would not run here.
    x.etapa(TEtapaValidacao::Cliente);
    x.etapa(TEtapaValidacao::Registro);
}

// The first character of the CFOP as stored, when the trimmed CFOP is not empty.
bool cfopComeca(const QString &cfop, const char *primeiros)
{
    if (VazioValidacao(cfop))
        return false;
    const char16_t primeiro = cfop.at(0).unicode();
    for (const char *p = primeiros; *p; ++p)
        if (primeiro == static_cast<char16_t>(*p))
            return true;
    return false;
}

int cfopNumero(const QString &cfop)
{
    if (VazioValidacao(cfop))
        return -1;
    // Drops the dots, so "5.102" becomes 5102. Empty or non-numeric text gives -1, which matches
    // no list or range below.
    return rtl::StrToIntDef(QString(cfop).remove(QLatin1Char('.')), -1);
}

} // namespace

TDadosValidacao::TDadosValidacao(TDM &dm) : Dm(dm)
{
    // Taken once, so that all the date rules of a run compare with the same moment.
    Agora = rtl::DateTimeToSerial(rtl::Now());
}

QString TDadosValidacao::Texto(TDMDataSet &ds, const char *campo)
{
    vxdb::Field *f = campoValidacao(ds, campo);
    return f ? f->AsString() : QString();
}

int TDadosValidacao::Inteiro(TDMDataSet &ds, const char *campo)
{
    vxdb::Field *f = campoValidacao(ds, campo);
    return f ? f->AsInteger() : 0;
}

double TDadosValidacao::Numero(TDMDataSet &ds, const char *campo)
{
    vxdb::Field *f = campoValidacao(ds, campo);
    return f ? f->AsFloat() : 0.0;
}

double TDadosValidacao::Dia(TDMDataSet &ds, const char *data)
{
    vxdb::Field *f = campoValidacao(ds, data);
    return f ? rtl::DateToSerial(f->AsDate()) : 0.0;
}

double TDadosValidacao::Hora(TDMDataSet &ds, const char *hora)
{
    vxdb::Field *f = campoValidacao(ds, hora);
    return f ? f->AsTime().msecsSinceStartOfDay() / kValidacaoMsDia : 0.0;
}

double TDadosValidacao::DataHora(TDMDataSet &ds, const char *data, const char *hora)
{
    // Day 46000 at 18:00 gives 46000.75, so two results subtract to a difference in days.
    return Dia(ds, data) + Hora(ds, hora);
}

TDMDataSet &TDadosValidacao::conjunto(TConjunto c) const
{
    switch (c) {
    case TConjunto::CON:
        return Dm.CON;
    case TConjunto::PRO:
        return Dm.PRO;
    case TConjunto::PRC:
        return Dm.PRC;
    case TConjunto::NFA:
        return Dm.NFA;
    case TConjunto::REG:
        return Dm.REG;
    case TConjunto::CFG:
        return Dm.CFG;
    case TConjunto::NTF:
        return Dm.NTF;
    case TConjunto::NTI:
        break;
    }
    return Dm.NTI;
}

QString TDadosValidacao::Modelo() const
{
    return Nota("NTF_MODELO").trimmed();
}

int TDadosValidacao::Forma() const
{
    return NotaInt("NTF_FORMAEMISSAO");
}

int TDadosValidacao::IECliente()
{
    if (!m_ieCliente)
        m_ieCliente = ValidaIE(Cli("CON_RG"), Cli("CON_UF"));
    return *m_ieCliente;
}

int TDadosValidacao::IERegistro()
{
    if (!m_ieRegistro)
        m_ieRegistro = ValidaIE(Reg("REG_RG"), Reg("REG_UF"));
    return *m_ieRegistro;
}

TdfeIdDest TDadosValidacao::Destino()
{
    if (!m_destino)
        m_destino = NFeRADU_Getiddest();
    return *m_destino;
}

bool VazioValidacao(const QString &texto)
{
    return rtl::Trim(texto).isEmpty();
}

std::span<const TRegraValidacao> RegrasValidacao(TTipoValidacao tipo)
{
    switch (tipo) {
    case TTipoValidacao::SAT:
        return RegrasValidacaoSAT();
    case TTipoValidacao::NFSe:
        return RegrasValidacaoNFSe();
    case TTipoValidacao::NFe:
        break;
    }
    return RegrasValidacaoNFe();
}

void ValidaNota(TTipoValidacao tipo, const TSaidaCritica &saida)
{
    TraceExec("ValidaNota", "VALIDACAO", static_cast<int>(tipo) + 1);
    try {
        TDM &dm = BibFiscalDM();
        // The company and the settings are loaded at start-up; a closed one is opened here.
        BibFiscalLinha(dm.REG);
        BibFiscalLinha(dm.CFG);
        TDadosValidacao d(dm);
        const TExecucaoValidacao x{d, RegrasValidacao(tipo), saida};
        switch (tipo) {
        case TTipoValidacao::NFe:
            validarNFe(x);
            break;
        case TTipoValidacao::SAT:
            validarSAT(x);
            break;
        case TTipoValidacao::NFSe:
            validarNFSe(x);
            break;
        }
    } catch (const std::exception &e) {
        // The failure becomes a line of its own, with no rule name and no record to open. Lines
        // already sent stay in the list, and a run that stopped halfway does not look like one
        // that found nothing.
        saida({QString(), 0, acInformacao,
               QStringLiteral("NÃO FOI POSSÍVEL CONCLUIR A VALIDAÇÃO: ") + vxtrataerros::messageOf(e)});
    }
}

bool CFOP_Entrada(const QString &cfop)
{
    // The first digit carries both direction and reach: 1, 2, 3 are entries and 5, 6, 7 exits,
    // while 1 and 5 are internal, 2 and 6 interstate, 3 and 7 abroad. So 6102 is an exit and
    // interstate.
    return cfopComeca(cfop, "123");
}

bool CFOP_Saida(const QString &cfop)
{
    return cfopComeca(cfop, "567");
}

bool CFOP_Interna(const QString &cfop)
{
    return cfopComeca(cfop, "15");
}

bool CFOP_Interestadual(const QString &cfop)
{
    return cfopComeca(cfop, "26");
}

bool CFOP_Exterior(const QString &cfop)
{
    return cfopComeca(cfop, "37");
}

bool CFOP_Exporta(const QString &cfop)
{
    return cfopComeca(cfop, "7");
}

bool CFOP_NFCe(const QString &cfop)
{
    // The text of rule I15 spells out this same list; change both together.
    constexpr std::array<int, 8> permitidas{5101, 5102, 5115, 5401, 5403, 5405, 5656, 5933};
    const int n = cfopNumero(cfop);
    return std::find(permitidas.begin(), permitidas.end(), n) != permitidas.end();
}

bool CFOP_Combustivel(const QString &cfop)
{
    struct TFaixa
    {
        int de, ate;
    };
    // Both ends are included: 5656 lies within 5651 to 5667 and matches, 5102 matches none.
    constexpr std::array<TFaixa, 10> faixas{{{1651, 1653},
                                             {1658, 1664},
                                             {2651, 2653},
                                             {2658, 2664},
                                             {3651, 3653},
                                             {5651, 5667},
                                             {6651, 6667},
                                             {7651, 7651},
                                             {7654, 7654},
                                             {7667, 7667}}};
    const int n = cfopNumero(cfop);
    return std::any_of(faixas.begin(), faixas.end(),
                       [n](const TFaixa &f) { return n >= f.de && n <= f.ate; });
}
