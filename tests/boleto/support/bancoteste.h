#pragma once
// A bank layout of the tests: bank 999 with a fixed free field, a fixed clock
// and table-driven CNAB 400 and 240 detail records.
#include "raduboleto.h"
#include "raduboleto_registro.h"
#include "testutil.h"

#include <QDateTime>

#include <ostream>

namespace teste {

inline QString u8(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

template <typename F> QString mensagemDe(F &&f)
{
    try {
        f();
    } catch (const rtl::Exception &e) {
        return e.message();
    }
    return QString();
}

class TBancoTeste : public TRADuBancoClass
{
  public:
    explicit TBancoTeste(TRADuBanco *banco);

    QString CampoLivre = QStringLiteral("1234567890123456789012345");
    QDateTime Relogio{QDate(2026, 3, 16), QTime(8, 30, 15)};
    // Lines of type "4" seen by the PIX hook, with whether a title was current.
    QStringList LinhasPix;
    QList<bool> PixComTitulo;

    QDateTime Agora() const override { return Relogio; }
    QString MontarCampoLivre(const TRADuTitulo &) override { return CampoLivre; }
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia tipo, int CodMotivo) const override;
    QString CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia tipo,
                                            const QString &CodMotivo) const override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;
    QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override;
    void LerRetorno400Pix(TRADuTitulo *Titulo, const QString &Linha) override;
};

// Detail record of the test layout, with its sources, for reading back.
enum Detalhe400Teste {
    dtTipoInscricao,
    dtCNPJCPF,
    dtCodigoCedente,
    dtSeuNumero,
    dtNossoNumero,
    dtDigito,
    dtOcorrencia,
    dtNumeroDocumento,
    dtVencimento,
    dtValor,
    dtEspecie,
    dtAceite,
    dtInstrucoes,
    dtJuros,
    dtTipoSacado,
    dtDocumentoSacado,
    dtNomeSacado,
    dtSequencia,
    dtFontes
};
std::span<const TCampoCNAB> DetalheTeste400();
// The record tables of the test layout, for the generated table test.
std::span<const cnab::TTabelaCNAB> TabelasTeste();

// A CNAB 400 return of the test bank with `titulos` titles: the first detail
// of the fixture retorno_cnab400.ret repeated with distinct numbers.
QByteArray RetornoTeste400(int titulos);

// A component with bank 999 and a complete beneficiary.
void PrepararBoleto(TRADuBoleto &boleto);
TBancoTeste &Banco(TRADuBoleto &boleto);
TRADuTitulo &NovoTitulo(TRADuBoleto &boleto, const QString &nossoNumero, const QDate &vencimento,
                        rtl::Currency valor);

} // namespace teste
