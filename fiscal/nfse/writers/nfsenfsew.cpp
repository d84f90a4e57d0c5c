/*
 * Picks and runs the writer that turns one RPS record into a layout's XML, and holds the steps
 * that layouts share. TNFSeW::TrocarLayout finds a creation function in a table indexed by layout,
 * builds the writer and hands it the record; GerarXml then forwards to that writer. The shared
 * methods append elements to the writer's own Gerador, whose alert list has to be emptied by
 * IniciarGeracao before each generation. Settings must be given after a layout switch, because the
 * new writer starts from its defaults.
 */
#include "nfsenfsew.h"

#include "nfsenfsew_abrasfv1.h"
#include "nfsenfsew_agili.h"
#include "nfsenfsew_assessorpublico.h"
#include "nfsenfsew_abrasfv2.h"
#include "nfsenfsew_conam.h"
#include "nfsenfsew_egoverneiss.h"
#include "nfsenfsew_el.h"
#include "nfsenfsew_equiplano.h"
#include "nfsenfsew_geisweb.h"
#include "nfsenfsew_giap.h"
#include "nfsenfsew_lencois.h"
#include "nfsenfsew_sigiss.h"
#include "nfsenfsew_governa.h"
#include "nfsenfsew_infisc.h"
#include "nfsenfsew_ipm.h"
#include "nfsenfsew_issdsf.h"
#include "nfsenfsew_smarapd.h"
#include "nfsenfsew_sp.h"
#include "nfsenfsew_webfisco.h"
#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "radudfeexception.h"

#include <array>

namespace {

using TCriarEscritorNFSe = std::unique_ptr<TNFSeWClass> (*)(TNFSeW &);

// Gives the differing writer constructors one plain function signature, so that their addresses
// fit in a constexpr table.
template <typename W> std::unique_ptr<TNFSeWClass> criarEscritorNFSe(TNFSeW &front)
{
    return std::make_unique<W>(front);
}

// The writer of each layout; a layout without an entry gets the base, whose
// generation throws.
constexpr auto kEscritoresNFSe = [] {
    // The braces set each slot to null, which TrocarLayout reads as "no writer". The array is as
    // long as the enumeration and is filled at compile time, so an index beyond it would stop the
    // build.
    std::array<TCriarEscritorNFSe, QuantidadeEnumeradoNFSe<TLayOutXML>()> t{};
    t[loABRASFv1] = &criarEscritorNFSe<TNFSeW_ABRASFv1>;
    t[loABRASFv2] = &criarEscritorNFSe<TNFSeW_ABRASFv2>;
    t[loISSDSF] = &criarEscritorNFSe<TNFSeW_ISSDSF>;
    t[loSiat] = &criarEscritorNFSe<TNFSeW_Siat>;
    t[loSP] = &criarEscritorNFSe<TNFSeW_SP>;
    t[loEGoverneISS] = &criarEscritorNFSe<TNFSeW_EGoverneISS>;
    t[loWebFisco] = &criarEscritorNFSe<TNFSeW_WebFisco>;
    t[loInfisc] = &criarEscritorNFSe<TNFSeW_Infisc>;
    t[loAgili] = &criarEscritorNFSe<TNFSeW_Agili>;
    t[loEL] = &criarEscritorNFSe<TNFSeW_EL>;
    t[loEquiplano] = &criarEscritorNFSe<TNFSeW_Equiplano>;
    t[loGiap] = &criarEscritorNFSe<TNFSeW_Giap>;
    t[loSigIss] = &criarEscritorNFSe<TNFSeW_SigISS>;
    t[loGeisWeb] = &criarEscritorNFSe<TNFSeW_GeisWeb>;
    t[loLencois] = &criarEscritorNFSe<TNFSeW_Lencois>;
    t[loGoverna] = &criarEscritorNFSe<TNFSeW_Governa>;
    t[loCONAM] = &criarEscritorNFSe<TNFSeW_CONAM>;
    t[loAssessorPublico] = &criarEscritorNFSe<TNFSeW_AssesorPublico>;
    t[loIPM] = &criarEscritorNFSe<TNFSeW_IPM>;
    t[loSMARAPD] = &criarEscritorNFSe<TNFSeW_SMARAPD>;
    return t;
}();

const QString kNaoImplementadoNFSeW = QStringLiteral(", não implementado");

} // namespace

TNFSeWClass::TNFSeWClass(TNFSeW &AOwner) : NFSeW(&AOwner)
{
    Gerador.IgnorarTagNivel = QStringLiteral("|?xml version|NFSe xmlns|infNFSe versao|obsCont|obsFisco|");
}

TNFSeWClass::~TNFSeWClass() = default;

QString TNFSeWClass::NomeClasse() const
{
    return QStringLiteral("TNFSeWClass");
}

QString TNFSeWClass::ObterNomeArquivo()
{
    // The virtual NomeClasse puts the concrete class in the text: a writer that overrides it but
    // not this method is named in its own message. The base itself gives
    // "TNFSeWClass.ObterNomeArquivo, não implementado".
    throw VOVUrURaZazerurar(NomeClasse() + QStringLiteral(".ObterNomeArquivo") + kNaoImplementadoNFSeW);
}

bool TNFSeWClass::GerarXml()
{
    throw VOVUrURaZazerurar(NomeClasse() + QStringLiteral(".GerarXml") + kNaoImplementadoNFSeW);
}

void TNFSeWClass::IniciarGeracao()
{
    // A generation succeeds when this list is empty at its end, so alerts left from the previous
    // one would make a good RPS report failure.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    // A root written with attributes stays in the path of open groups after
    // it is closed; a generation starts from no open group at all, or its
    // alerts would quote the last one's root.
    Gerador.TagNivel.clear();
    Gerador.Opcoes.NivelIdentacao = 0;
    Gerador.Opcoes.QuebraLinha = QuebradeLinha;
}

void TNFSeWClass::MontarAtributoNS(QString defTipos, bool soPrimeiroDoisPontos)
{
    // The slash goes in only between two parts that need it: "urn:a" and "b" give "urn:a/b",
    // "urn:a/" and "b" give "urn:a/b", and an empty defTipos leaves NameSpace as it is. The
    // parameter is a copy, so the caller's string stays unchanged.
    if (!NameSpace.endsWith(QLatin1Char('/')) && !defTipos.isEmpty())
        defTipos.prepend(QLatin1Char('/'));
    AtributoNS = QStringLiteral(" xmlns");
    if (!Prefixo4.trimmed().isEmpty()) {
        QString nome = Prefixo4;
        // Both ways turn "ns4:" into "ns4". They part only when the prefix has several colons:
        // "a:b:" becomes "ab:" here and "ab" in the other branch.
        if (soPrimeiroDoisPontos) {
            const qsizetype doisPontos = nome.indexOf(QLatin1Char(':'));
            if (doisPontos >= 0)
                nome.remove(doisPontos, 1);
        } else {
            nome.remove(QLatin1Char(':'));
        }
        AtributoNS += QLatin1Char(':') + nome;
    }
    AtributoNS += QStringLiteral("=\"") + dfenfecomum::atributoXML(NameSpace + defTipos) + QLatin1Char('"');
}

void TNFSeWClass::GerarIdentificacaoRpsABRASF()
{
    const TIdentificacaoRps &r = NFSe->IdentificacaoRps;
    Gerador.wGrupo(QStringLiteral("IdentificacaoRps"));
    Gerador.wCampo(tcStr, QStringLiteral("#1"), QStringLiteral("Numero"), 1, 15, 1,
                   dfenfecomum::digitos(r.Numero), QStringLiteral("Numero do RPS"));
    Gerador.wCampo(tcStr, QStringLiteral("#2"), QStringLiteral("Serie"), 1, 5, 1, r.Serie,
                   QStringLiteral("Serie do RPS"));
    Gerador.wCampo(tcStr, QStringLiteral("#3"), QStringLiteral("Tipo"), 1, 1, 1, TipoRPSToStr(r.Tipo),
                   QStringLiteral("Tipo do RPS"));
    Gerador.wGrupo(QStringLiteral("/IdentificacaoRps"));
}

void TNFSeWClass::GerarRpsSubstituidoABRASF()
{
    const TIdentificacaoRps &r = NFSe->RpsSubstituido;
    // An RPS that replaces no other has no number here, and the whole group is left out instead of
    // being written with empty required fields.
    if (r.Numero.isEmpty())
        return;
    Gerador.wGrupo(QStringLiteral("RpsSubstituido"));
    Gerador.wCampo(tcStr, QStringLiteral("#10"), QStringLiteral("Numero"), 1, 15, 1, dfenfecomum::digitos(r.Numero),
                   QStringLiteral("Numero do RPS Substituido"));
    Gerador.wCampo(tcStr, QStringLiteral("#11"), QStringLiteral("Serie"), 1, 5, 1, r.Serie,
                   QStringLiteral("Serie do RPS Substituido"));
    Gerador.wCampo(tcStr, QStringLiteral("#12"), QStringLiteral("Tipo"), 1, 1, 1, TipoRPSToStr(r.Tipo),
                   QStringLiteral("Tipo do RPS Substituido"));
    Gerador.wGrupo(QStringLiteral("/RpsSubstituido"));
}

void TNFSeWClass::MontarAtributoNSDoServicoEnviar()
{
    DefTipos = ServicoEnviar;
    // DefTipos is set afresh from ServicoEnviar on each call, so repeated calls don't pile up
    // slashes.
    if (!NameSpace.endsWith(QLatin1Char('/')) && !DefTipos.isEmpty())
        DefTipos.prepend(QLatin1Char('/'));
    // Takes ServicoEnviar and not DefTipos, since MontarAtributoNS puts in the slash itself;
    // DefTipos may already start with one and would then give two.
    MontarAtributoNS(ServicoEnviar, true);
}

QString TNFSeWClass::NomeArquivoDoId() const
{
    return dfenfecomum::digitos(NFSe->InfID.ID) + QStringLiteral(".xml");
}

void TNFSeWClass::GerarCpfIntermediarioAusente(const QString &id, const QString &razaoSocial)
{
    // The description is the text an alert can quote, so the name goes there and stays out of the
    // XML element, which has no value.
    QString descricao = QStringLiteral("CPF/CNPJ do intermediário");
    if (!razaoSocial.trimmed().isEmpty())
        descricao += QLatin1Char(' ') + razaoSocial.trimmed();
    Gerador.wCampo(tcStr, id, QStringLiteral("Cpf"), 11, 11, 1, QString(), descricao);
}

void TNFSeWClass::Campo(TdfeTipoCampo tipo, const char *tag, int min, int max, int ocorrencia,
                        const QVariant &valor, const QString &descricao)
{
    Gerador.wCampo(tipo, QString(), QString::fromLatin1(tag), min, max, ocorrencia, valor, descricao);
}

// The base writer made here has no record: its NFSe stays null until TrocarLayout changes to
// another layout. Asking a new front for loNone returns early and leaves it so.
TNFSeW::TNFSeW(TNFSe &ANFSe) : NFSe(ANFSe), m_writer(std::make_unique<TNFSeWClass>(*this)) {}

TNFSeW::~TNFSeW() = default;

void TNFSeW::TrocarLayout(TLayOutXML ALayOutXML)
{
    if (ALayOutXML == m_layout)
        return;
    // The old writer is destroyed before the new one is built. A reference taken earlier from
    // NFSeWClass() is dangling from here on, and text or alerts still wanted from its Gerador must
    // have been taken before the switch.
    m_writer.reset();
    const auto indice = static_cast<std::size_t>(ALayOutXML);
    // The bound check covers a layout value cast from a number outside the enumeration. Such a
    // value ends like an empty slot, with the base writer.
    const TCriarEscritorNFSe criar = indice < kEscritoresNFSe.size() ? kEscritoresNFSe[indice] : nullptr;
    m_writer = criar ? criar(*this) : std::make_unique<TNFSeWClass>(*this);
    m_writer->NFSe = &NFSe;
    m_layout = ALayOutXML;
}

bool TNFSeW::GerarXml()
{
    return m_writer->GerarXml();
}
