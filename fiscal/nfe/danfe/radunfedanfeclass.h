#pragma once
// The NF-e layer of the DANFE printers: the settings the layouts read (stub,
// invoice and ISSQN boxes, referenced documents, SUFRAMA, which specific
// details of an item are printed, the base of the tax percentage, payments)
// and the texts of an item's description and of the additional-information
// box: vehicles, medicines, arms, fuels, traceability batches, the item's
// approximate taxes, referenced documents, contingency notices, payments.
#include "dfeconversaonfe.h"
#include "radudfedanfereport.h"

#include <set>

enum TDetVeiculo : uint8_t {
    dv_tpOp,
    dv_chassi,
    dv_cCor,
    dv_xCor,
    dv_pot,
    dv_cilin,
    dv_pesoL,
    dv_pesoB,
    dv_nSerie,
    dv_tpComb,
    dv_nMotor,
    dv_CMT,
    dv_dist,
    dv_anoMod,
    dv_anoFab,
    dv_tpPint,
    dv_tpVeic,
    dv_espVeic,
    dv_VIN,
    dv_condVeic,
    dv_cMod,
    dv_cCorDENATRAN,
    dv_lota,
    dv_tpRest
};
enum TDetMedicamento : uint8_t { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento : uint8_t { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel : uint8_t {
    dc_cProdANP,
    dc_CODIF,
    dc_qTemp,
    dc_UFCons,
    dc_CIDE,
    dc_qBCProd,
    dc_vAliqProd,
    dc_vCIDE
};
enum TDetRastro : uint8_t { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

using TDetVeiculos = std::set<TDetVeiculo>;
using TDetMedicamentos = std::set<TDetMedicamento>;
using TDetArmamentos = std::set<TDetArmamento>;
using TDetCombustiveis = std::set<TDetCombustivel>;
using TDetRastros = std::set<TDetRastro>;

class TRADuNFeDANFEClass : public TRADuDFeDANFeReport
{
  public:
    explicit TRADuNFeDANFEClass(QObject *AOwner = nullptr);

    // ---- Settings read by the layouts ---------------------------------------
    TImprimirUnidQtdeValor ImprimeValor = iuComercial;
    bool ImprimeDescPorPercentual = false;
    // Specific details (vehicle, medicine, ...) after the item description.
    bool ImprimeDetalhamentoEspecifico = true;
    TdfeImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
    TPosRecibo PosCanhoto = prCabecalho;
    TPosReciboLayout PosCanhotoLayout = prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    TDetVeiculos DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
    TDetMedicamentos DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
    TDetArmamentos DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
    TDetCombustiveis DetCombustiveis{dc_cProdANP, dc_CODIF,   dc_qTemp,     dc_UFCons,
                                     dc_CIDE,     dc_qBCProd, dc_vAliqProd, dc_vCIDE};
    TDetRastros DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
    bool ExpandirDadosAdicionaisAuto = false;
    TdfeInformacoesDePagamento ExibeCampoDePagamento = eipNunca;
    // Label mode of the simplified DANFE.
    bool Etiqueta = false;

    TdfePercentualTributos TributosPercentual() const { return m_tributosPercentual; }
    // Any base but ptPersonalizado resets the custom percentage to 0.
    void setTributosPercentual(TdfePercentualTributos AValue);
    double TributosPercentualPersonalizado() const { return m_tributosPercentualPersonalizado; }
    // Kept only while TributosPercentual is ptPersonalizado.
    void setTributosPercentualPersonalizado(double AValue);

    // ---- Item texts (each starts with the separator when not empty) ----------
    virtual QString TextoVeiculo(const TNFe &ANFe, int AItem);
    virtual QString TextoMedicamentos(const TNFe &ANFe, int AItem);
    virtual QString TextoArmamentos(const TNFe &ANFe, int AItem);
    virtual QString TextoCombustivel(const TNFe &ANFe, int AItem);
    virtual QString TextoRastros(const TNFe &ANFe, int AItem);
    // The discount, or its percentage of quantity x unit value.
    virtual double ValorDescontoImpresso(double AQuantidade, double AValorUnitario, double ADesconto);
    virtual QString TextoDocumentosReferenciados(const TNFe &ANFe);
    virtual QString TextoContingencia(const TNFe &ANFe);
    virtual double PercentualTributos(double AValorNF, double AValorProdutos, double ATributos);
    virtual QString TextoTributosItem(const TNFe &ANFe, int AItem);

    // The base text, the item's approximate taxes and the specific details.
    QString TextoInfAdProd(const TNFe &ANFe, int AItem) override;

    bool ExibirDescontoItem(double AValor) const;
    // Authorisation protocol of a note issued in contingency or FS-DA.
    QString TextoProtocoloContingencia(const TNFe &ANFe);
    QString TextoSuframa(const TNFe &ANFe);
    QString TextoPagamentos(const TNFe &ANFe);
    // The whole additional-information box, every ";" turned into a line break.
    QString TextoInformacoesComplementares(const TNFe &ANFe);

  private:
    TdfePercentualTributos m_tributosPercentual = ptValorProdutos;
    double m_tributosPercentualPersonalizado = 0;
};
