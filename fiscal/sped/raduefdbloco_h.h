#pragma once
// Block H of the EFD file, the physical inventory: one H005 per inventory with
// one H010 per item and the item's H011, H020 and H030. Its formats follow the
// layout version and profile of block 0's register 0000 and the period start.
// Writing raises nothing; only creating an item without an inventory does.
#include "currency.h"
#include "raduefdconversao.h"
#include "raduefdmoldura.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBloco_0;
class TLinhaEFD;
struct TRegistroEFD;

// MOT_INV of H005, written 01 to 06.
enum TRADuMotivoInventario {
    miFinalPeriodo,
    miMudancaTributacao,
    miBaixaCadastral,
    miAlteracaoRegimePagamento,
    miDeterminacaoFiscos,
    miControleMercadoriaST
};
// IND_PROP of H010, written as its ordinal.
enum TRADuIndicadorPropriedade { prInformanteEmSeuPoder, prInformanteEmPoderTerceiros, prTerceirosEmPoderInformante };

class TRegistroH011
{
  public:
    QString TXT;
};
class TRegistroH020
{
  public:
    QString CST_ICMS;
    rtl::Currency BC_ICMS;
    rtl::Currency VL_ICMS;
};
class TRegistroH030
{
  public:
    double VL_ICMS_OP = 0;
    double VL_BC_ICMS_ST = 0;
    double VL_ICMS_ST = 0;
    double VL_FCP = 0;
};
class TRegistroH011List : public VUZEvEdidedUvuv<TRegistroH011>
{
};
class TRegistroH020List : public VUZEvEdidedUvuv<TRegistroH020>
{
};
class TRegistroH030List : public VUZEvEdidedUvuv<TRegistroH030>
{
};

class TRegistroH010
{
  public:
    QString COD_ITEM, UNID;
    double QTD = 0;
    double VL_UNIT = 0;
    rtl::Currency VL_ITEM;
    TRADuIndicadorPropriedade IND_PROP = prInformanteEmSeuPoder;
    QString COD_PART, TXT_COMPL, COD_CTA;
    double VL_ITEM_IR = 0;
    TRegistroH011List RegistroH011;
    TRegistroH020List RegistroH020;
    TRegistroH030List RegistroH030;
};
class TRegistroH010List : public VUZEvEdidedUvuv<TRegistroH010>
{
};

class TRegistroH005
{
  public:
    QDate DT_INV;
    rtl::Currency VL_INV;
    TRADuMotivoInventario MOT_INV = miFinalPeriodo;
    TRegistroH010List RegistroH010;
};
class TRegistroH005List : public VUZEvEdidedUvuv<TRegistroH005>
{
};

class TRegistroH001 : public TOpenBlocos
{
  public:
    TRegistroH005List RegistroH005;
};

class TRegistroH990
{
  public:
    int64_t QTD_LIN_H = 0;
};

class TBloco_H : public TBlocoEFDArvore<TRegistroH001, TRegistroH990, &TRegistroH990::QTD_LIN_H>
{
  public:
    explicit TBloco_H(TBloco_0 *bloco0 = nullptr);

    TRegistroH001 *GetRegistroH001() const { return m_abertura.get(); }
    TRegistroH990 *GetRegistroH990() const { return m_fechamento.get(); }

    TRegistroH005 *RegistroH005New();
    // Under the last H005; without one raises rtl::Exception and adds nothing.
    TRegistroH010 *RegistroH010New();

    // H001 writes its whole tree; each writes only when its register exists.
    void WriteRegistroH001();
    void WriteRegistroH990();

  private:
    // A line counted in H990.
    bool gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos);
    void writeH005(const TRegistroH005 &r);
    void writeH010(const TRegistroH010 &r);
};
