#include "radunfeservicos.h"

#include "dfeutil.h"
#include "radudfeutil.h"

TWebServices::TWebServices(TRADuNFe *AOwner)
    : m_radunfe(AOwner), m_statusServico(std::make_unique<TNFeStatusServico>(AOwner)),
      m_enviar(std::make_unique<TNFeRecepcao>(AOwner, AOwner->NotasFiscais())),
      m_retorno(std::make_unique<TNFeRetRecepcao>(AOwner, AOwner->NotasFiscais())),
      m_recibo(std::make_unique<TNFeRecibo>(AOwner, AOwner->NotasFiscais())),
      m_consulta(std::make_unique<TNFeConsulta>(AOwner, AOwner->NotasFiscais())),
      m_inutilizacao(std::make_unique<TNFeInutilizacao>(AOwner)),
      m_consultaCadastro(std::make_unique<TNFeConsultaCadastro>(AOwner)),
      m_envEvento(std::make_unique<TNFeEnvEvento>(AOwner, AOwner->EventoNFe())),
      m_administrarCSCNFCe(std::make_unique<TAdministrarCSCNFCe>(AOwner)),
      m_distribuicaoDFe(std::make_unique<TDistribuicaoDFe>(AOwner)),
      m_envioWebService(std::make_unique<TNFeEnvioWebService>(AOwner))
{
}

TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const QString &ALote, bool ASincrono, bool AZipado)
{
    TNFeRecepcao &envio = *m_enviar;
    TNFeRetRecepcao &retorno = *m_retorno;
    envio.Clear();
    retorno.Clear();
    envio.setLote(ALote);
    envio.Sincrono = ASincrono;
    envio.Zipado = AZipado;

    const bool enviado = envio.Executar();
    // The send may have turned the batch synchronous (an NFC-e always is);
    // a synchronous request the service only took in (103 with a receipt)
    // is settled by the result query like an asynchronous one.
    const bool sincrono = envio.Sincrono;
    const bool soRecebido = envio.cStat == 103 && !envio.Recibo().isEmpty();
    if (!enviado && !(sincrono && soRecebido)) {
        m_radunfe->GerarException(envio.Msg);
        return false;
    }
    if (sincrono && !soRecebido)
        return true;

    retorno.setRecibo(envio.Recibo());
    if (!retorno.Executar()) {
        m_radunfe->GerarException(retorno.Msg);
        return false;
    }
    return true;
}

void TWebServices::Inutiliza(const QString &ACNPJ, const QString &AJustificativa, int AAno, int AModelo,
                             int ASerie, int ANumeroInicial, int ANumeroFinal)
{
    const QString digitos = dfeutil::SomenteDigitos(ACNPJ);
    if (!ValidarCNPJouCPF(digitos))
        throw ERADuNFeException(QStringLiteral("CNPJ: ") + digitos + QStringLiteral(", inválido."));

    TNFeInutilizacao &inut = *m_inutilizacao;
    inut.CNPJ = digitos;
    inut.Modelo = AModelo;
    inut.Serie = ASerie;
    inut.Ano = AAno;
    inut.NumeroInicial = ANumeroInicial;
    inut.NumeroFinal = ANumeroFinal;
    inut.SetJustificativa(AJustificativa);
    if (!inut.Executar())
        m_radunfe->GerarException(inut.Msg);
}
