#pragma once
// Inside the data-message builder: the provider sets, the family tables and
// the blocks that several families share. Not for use outside nfsenfseg*.cpp.
#include "nfsenfseg.h"

#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace nfseg {

// A set of providers, by ordinal, fixed at compile time.
class ConjuntoProvedores
{
  public:
    constexpr ConjuntoProvedores(std::initializer_list<TnfseProvedor> provedores)
    {
        for (TnfseProvedor p : provedores)
            m_bits[p / 64] |= uint64_t(1) << (p % 64);
    }
    constexpr bool contem(TnfseProvedor p) const { return (m_bits[p / 64] >> (p % 64)) & 1u; }

  private:
    uint64_t m_bits[2] = {0, 0};
};
static_assert(QuantidadeEnumeradoNFSe<TnfseProvedor>() <= 128);

// Writes one family's message into the builder's writer.
using Familia = void (*)(TNFSeG &);

struct LinhaFamilia
{
    ConjuntoProvedores provedores;
    Familia familia;
};

// The family of the first row holding the provider; the default otherwise.
template <std::size_t N>
Familia FamiliaDe(const LinhaFamilia (&tabela)[N], Familia padrao, TnfseProvedor provedor)
{
    for (const LinhaFamilia &l : tabela)
        if (l.provedores.contem(provedor))
            return l.familia;
    return padrao;
}

// The common run of every builder: attributes, output emptied, the family's
// message, the alert flag. proNenhum and the providers of semMensagem get
// the empty message and nothing is written for them.
QString Gerar(TNFSeG &g, Familia familia, const ConjuntoProvedores &semMensagem);

inline bool Em(const TNFSeG &g, const ConjuntoProvedores &c)
{
    return c.contem(g.Provedor);
}

// Writer shorthands with the current prefix.
void Grupo(TNFSeG &g, const QString &tag);
void Campo(TNFSeG &g, TdfeTipoCampo tipo, const QString &tag, int min, int max, int ocorrencias,
           const QVariant &valor, const QString &atributo = QString());
void Texto(TNFSeG &g, const QString &texto);
void Prefixo(TNFSeG &g, const QString &prefixo);
QString Booleano(bool valor); // "true" / "false"
QVariant Moeda(rtl::Currency valor);
// A date property as the writer takes it (the empty date for an invalid one).
QVariant Data(const QDateTime &valor);

// "Cnpj" alone, or a "Cnpj"/"CpfCnpj" group holding "Cnpj" or "Cpf".
void GerarGrupoCPFCNPJ(TNFSeG &g, const QString &documento, bool agrupar, bool grupoCnpj);
// Grouping unless a family says otherwise: a version-2 layout, or proISSNet or proActcon.
bool AgruparPadrao(const TNFSeG &g);
void GerarCamposKeyAuth(TNFSeG &g);
// "Cabecalho" of the DSF family up to CPFCNPJRemetente; the caller writes
// its own fields and closes it.
void AbrirCabecalhoDSF(TNFSeG &g);
void GerarPrestadorEquiplano(TNFSeG &g);
// The provider of the Agili family: its number in "CpfCnpj" and its
// registration, inside "IdentificacaoPrestador" with the digital key when
// identificacao is set.
void GerarPrestadorAgili(TNFSeG &g, bool identificacao);
// "Cabecalho" of the SP family with the sender; the caller writes its own
// fields and closes it.
void AbrirCabecalhoSP(TNFSeG &g);
void GerarLoginCONAM(TNFSeG &g);
void GerarCredenciaisSigep(TNFSeG &g);
void GerarExecuteAssessorPublico(TNFSeG &g, const QString &operacao, const QString &interno);
// The provider group, open: "Prestador" with its number and registration;
// the caller adds its fields and calls FecharPrestador. semIMVazia:
// "InscricaoMunicipal" left out when IM is empty. razaoSocial:
// "RazaoSocial" between the number and the registration.
void AbrirPrestador(TNFSeG &g, bool agrupar, bool semIMVazia, bool razaoSocial = false);
void FecharPrestador(TNFSeG &g);
// The fields of the web-fiscal family ("usuario" to "tipo"), each typed as
// xsd:string.
void GerarCamposWebFisco(TNFSeG &g);
void GerarCampoWebFisco(TNFSeG &g, TdfeTipoCampo tipo, const QString &tag, int min, int max,
                        const QVariant &valor);
// "<tag>" value "</tag>" as one raw text, the value escaped as character data.
void GerarElementoTexto(TNFSeG &g, const QString &tag, const QString &valor);
// The value escaped as character data, for texts joined by hand.
QString Escapar(const QString &valor);
// "<" Prefixo4 "ListaRps>" Notas "</" Prefixo4 "ListaRps>".
void GerarListaRps(TNFSeG &g);
// The Execute inner texts of the consultations and the cancellation.
QString InternoAssessorPublico(const TNFSeG &g, bool comSequencia);

// Providers named by more than one builder.
inline constexpr ConjuntoProvedores kBetha{proBetha};
inline constexpr ConjuntoProvedores kBethas{proBetha, proBethav2};
inline constexpr ConjuntoProvedores kDSF{proIssDSF, proCTA, proSiat};
inline constexpr ConjuntoProvedores kCTA{proCTA};
inline constexpr ConjuntoProvedores kAgili{proAgili, proAgiliv2};
inline constexpr ConjuntoProvedores kInfisc{proInfisc, proInfiscv11};
inline constexpr ConjuntoProvedores kSP{proSP, proNotaBlu};
inline constexpr ConjuntoProvedores kProTecnos{ProTecnos};
inline constexpr ConjuntoProvedores kISSDigital{proISSDigital};
inline constexpr ConjuntoProvedores kAdm{proAdm};
inline constexpr ConjuntoProvedores kSemMensagemConsultas{proABRASFv1, proABRASFv2};
inline constexpr ConjuntoProvedores kSemMensagemRps{proABRASFv1, proABRASFv2, proSiam};
// Municipality whose Governa files are of version 4.
inline constexpr int32_t kMunicipioGovernaV4 = 3104007;

} // namespace nfseg
