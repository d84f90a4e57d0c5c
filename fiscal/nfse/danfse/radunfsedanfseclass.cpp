/*
 * Keeps a DANFSe printer and one NFS-e component pointing at each other, and derives the
 * sub-folders of the PDF files from that component's first document. The component is held in a
 * QPointer, so the link reads as null once it is destroyed. Linking and unlinking go through
 * radudfeligacao, which is handed the component's own accessors. The three print operations only
 * raise here, so a concrete printer has to override them.
 */
#include "radunfsedanfseclass.h"

#include "dfeutil.h"
#include "exceptions.h"
#include "fiscal/dfe/radudfeligacao.h"
#include "nfsenfse.h"
#include "radunfse.h"
#include "radunfsenotasfiscais.h"

TRADuNFSeDANFSeClass::TRADuNFSeDANFSeClass(QObject *AOwner) : TRADuDFeReport(AOwner) {}

TRADuNFSeDANFSeClass::~TRADuNFSeDANFSeClass()
{
    radudfeligacao::Desligar(this, m_radunfse, &TRADuNFSe::DANFSE, &TRADuNFSe::limparLigacaoDANFSE);
}

TRADuNFSe *TRADuNFSeDANFSeClass::RADuNFSe() const
{
    return m_radunfse.data();
}

void TRADuNFSeDANFSeClass::SetRADuNFSe(QObject *AValue)
{
    auto *nfse = dynamic_cast<TRADuNFSe *>(AValue);
    // The cast gives null for a wrong type as well as for no object; testing AValue too lets a
    // null through to Ligar and raises for the wrong type alone, before the link is touched.
    if (AValue && !nfse)
        throw rtl::Exception(QStringLiteral("RADuDANFSe.NFSe deve ser do tipo TRADuNFSe"));
    radudfeligacao::Ligar(this, m_radunfse, nfse, &TRADuNFSe::DANFSE, &TRADuNFSe::SetDANFSE);
}

QString TRADuNFSeDANFSeClass::GetSeparadorPathPDF(const QString &aPath)
{
    TRADuNFSe *nfse = m_radunfse.data();
    if (!nfse || nfse->NotasFiscais().Count() == 0)
        return aPath;
    const TNFSe &primeira = nfse->NotasFiscais().Items(0).NFSe();
    TArquivosConfNFSe &arquivos = nfse->Configuracoes().Arquivos();
    const QDateTime data = arquivos.EmissaoPathNFSe ? primeira.DataEmissao : nfse->Relogio.Agora();
    const QString literal = arquivos.AdicionarLiteral ? nfse->GetNomeModeloDFe() : QString();
    const TIdentificacaoPrestador &id = primeira.PrestadorServico.IdentificacaoPrestador;
    return arquivos.GetPath(aPath, literal, dfeutil::SomenteDigitos(id.Cnpj),
                            dfeutil::SomenteDigitos(id.InscricaoEstadual), data, QString());
}

void TRADuNFSeDANFSeClass::ErroAbstrato(const QString &AMensagem) const
{
    throw rtl::Exception(AMensagem);
}

void TRADuNFSeDANFSeClass::VisualizarDANFSe()
{
    ErroAbstrato(QStringLiteral("VisualizarDANFSe"));
}

void TRADuNFSeDANFSeClass::ImprimirDANFSe(TNFSe *)
{
    ErroAbstrato(QStringLiteral("ImprimirDANFSe"));
}

void TRADuNFSeDANFSeClass::ImprimirDANFSePDF(TNFSe *)
{
    ErroAbstrato(QStringLiteral("ImprimirDANFSePDF"));
}
