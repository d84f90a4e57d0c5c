#pragma once
// The MDF-e XML writer: turns one TMDFe into the manifest of layout 1.00 or
// 3.00 through its own TGerador. It forms the access key, writes the groups
// of infMDFe in their fixed order, the QR-code group and the signature block
// when there is something to put in them, and wraps the whole in mdfeProc
// with the authorisation protocol when the manifest already has one.
// Content never stops the writing: every problem becomes an alert line of
// the generator, and GerarXml is true only when there is none.
//
// Writing changes the model in these fields only: infMDFe.versao,
// infMDFe.Id, Ide.mod, Ide.tpAmb, Ide.tpEmis, Ide.cDV and Ide.cMDF (so a
// second write reuses the drawn code).
#include "dfeconversao.h"
#include "dfegerador.h"
#include "mdfeconversao.h"

#include <QDateTime>
#include <QString>

namespace mdfe {

class TMDFe;
class TinfUnidTranspCTeCollection;
class TPeriCTeCollection;
class TinfMunDescargaCollectionItem;
class TinfLocal;
class TinfEntregaParcial;

// The manifest writer's own options; not the XML generator's TGeradorOpcoes.
class TGeradorOpcoes
{
  public:
    // Completes the issuer's municipality code from its name, or the name
    // from the code, through the IBGE lookup (the model is left as it is).
    bool NormatizarMunicipios = false;
    TdfeTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    QString PathArquivoMunicipios; // folder of the IBGE cache file; the program's when empty
    // The writer checks no state registration and no service list.
    bool ValidarInscricoes() const { return false; }
    bool ValidarListaServicos() const { return false; }
};

// The namespace of the MDF-e schemas, the same for both layouts.
inline constexpr char16_t kNamespaceMDFe[] = u"http://www.portalfiscal.inf.br/mdfe";

class TMDFeW
{
  public:
    explicit TMDFeW(TMDFe &AMDFe);
    virtual ~TMDFeW();
    TMDFeW(const TMDFeW &) = delete;
    TMDFeW &operator=(const TMDFeW &) = delete;

    TGerador Gerador;
    TGeradorOpcoes Opcoes;
    TMDFe &MDFe; // not owned
    TVersaoMDFe VersaoDF = ve300;
    QString ModeloDF = QStringLiteral("58");
    TdfeTipoEmissao tpEmis = teNormal;
    TdfeTipoAmbiente tpAmb = taProducao;
    int IdCSRT = 0;
    QString CSRT; // a secret of the issuer: only its hash is ever written or quoted

    // Writes the manifest into Gerador.ArquivoFormatoXML and its alerts into
    // Gerador.ListaDeAlertas, both emptied first. True when there is no
    // alert. Raises only when the IBGE lookup of the issuer's municipality
    // fails (VOVUrURaZazerurar), and then leaves no result.
    bool GerarXml();

    struct TipoDocumento; // a kind of document carried by key (CT-e, NF-e, MDF-e)

  protected:
    // The content of each modal's group inside infModal; the frame of
    // infModal and the choice of the modal are the writer's. Virtual so that
    // a test can replace a modal.
    virtual void GerarRodo();
    virtual void GerarAereo();
    virtual void GerarAquav();
    virtual void GerarFerrov();

    bool Versao300() const { return VersaoDF == ve300; }
    // The count alert after a list longer than its limit.
    void AlertarOcorrencias(const QString &ID, const QString &TAG, const QString &Descricao, int maximo);

  private:
    QString VersaoAtributo() const;
    QString DataHoraUF(const QDateTime &dataHora) const;

    void GerarIde();
    void GerarEmit();
    void GerarEnderEmit();
    void GerarInfModal();
    void GerarInfMDFeSupl();
    void GerarProtMDFe();

    // Documents and the closing groups (mdfemdfewdoc.cpp).
    void GerarInfDoc();
    void GerarInfMunDescarga(const TinfMunDescargaCollectionItem &mun);
    void GerarDocumentoComChave(const TipoDocumento &tipo, const QString &chave, const QString &SegCodBarra,
                                const QString &indReentrega, const TinfUnidTranspCTeCollection &unidades,
                                const TPeriCTeCollection &peri, const TinfEntregaParcial *entrega);
    void GerarInfUnidTransp(const TinfUnidTranspCTeCollection &lista);
    void GerarPeri(const TPeriCTeCollection &lista, const QString &IDLimite);
    void GerarSeg();
    void GerarProdPred();
    void GerarInfLocal(const QString &grupo, const TinfLocal &local);
    void GerarTot();
    void GerarLacres();
    void GerarAutXML();
    void GerarInfAdic();
    void GerarInfRespTec();

    QString m_chave; // the 44 digits of the last GerarXml
};

} // namespace mdfe
