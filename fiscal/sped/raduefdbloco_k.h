#pragma once
// Block K of the EFD file, production and stock control: the period K100 with
// the stock balances, dismantling, reclassification, production (own and by
// third parties), reprocessing, corrections and joint production. Unlike the
// other blocks it checks dates and quantities strictly and raises on the first
// violation, which ends the file. Its formats follow block 0's layout version
// and the period start; from version 018 a file that does not declare the
// complete layout in K010 leaves the detail registers out (the short form).
#include "raduefdconversao.h"
#include "raduefdmoldura.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBloco_0;
class TLinhaEFD;
struct TRegistroEFD;

// IND_TIPO_LEIAUTE of K010, written as its ordinal.
enum TRADuIndTipoLeiaute { tlSimplificado, tlCompleto, tlRestritoSaldos };
// IND_EST of K200 and K280, written as its ordinal.
enum TRADuIndEstoque { estProprioEmPoderInformante, estProprioEmPoderTerceiros, estTerceirosEmPoderInformante };

class TRegistroK010
{
  public:
    TRADuIndTipoLeiaute IND_TIPO_LEIAUTE = tlSimplificado;
};

class TRegistroK200
{
  public:
    QDateTime DT_EST;
    QString COD_ITEM;
    double QTD = 0;
    TRADuIndEstoque IND_EST = estProprioEmPoderInformante;
    QString COD_PART;
};

class TRegistroK215
{
  public:
    QString COD_ITEM_DES;
    double QTD_DES = 0;
};
class TRegistroK215List : public VUZEvEdidedUvuv<TRegistroK215>
{
};
class TRegistroK210
{
  public:
    QDateTime DT_INI_OS, DT_FIN_OS;
    QString COD_DOC_OS, COD_ITEM_ORI;
    double QTD_ORI = 0;
    TRegistroK215List RegistroK215;
};

class TRegistroK220
{
  public:
    QDateTime DT_MOV;
    QString COD_ITEM_ORI, COD_ITEM_DEST;
    double QTD = 0;
    double QTD_DEST = 0;
};

class TRegistroK235
{
  public:
    QDateTime DT_SAIDA;
    QString COD_ITEM;
    double QTD = 0;
    QString COD_INS_SUBST;
};
class TRegistroK235List : public VUZEvEdidedUvuv<TRegistroK235>
{
};
class TRegistroK230
{
  public:
    QDateTime DT_INI_OP, DT_FIN_OP;
    QString COD_DOC_OP, COD_ITEM;
    double QTD_ENC = 0;
    TRegistroK235List RegistroK235;
};

class TRegistroK255
{
  public:
    QDateTime DT_CONS;
    QString COD_ITEM;
    double QTD = 0;
    QString COD_INS_SUBST;
};
class TRegistroK255List : public VUZEvEdidedUvuv<TRegistroK255>
{
};
class TRegistroK250
{
  public:
    QDateTime DT_PROD;
    QString COD_ITEM;
    double QTD = 0;
    TRegistroK255List RegistroK255;
};

class TRegistroK265
{
  public:
    QString COD_ITEM;
    double QTD_CONS = 0;
    double QTD_RET = 0;
};
class TRegistroK265List : public VUZEvEdidedUvuv<TRegistroK265>
{
};
class TRegistroK260
{
  public:
    QString COD_OP_OS, COD_ITEM;
    QDateTime DT_SAIDA;
    double QTD_SAIDA = 0;
    QDateTime DT_RET;
    double QTD_RET = 0;
    TRegistroK265List RegistroK265;
};

class TRegistroK275
{
  public:
    QString COD_ITEM;
    double QTD_COR_POS = 0;
    double QTD_COR_NEG = 0;
    QString COD_INS_SUBST;
};
class TRegistroK275List : public VUZEvEdidedUvuv<TRegistroK275>
{
};
class TRegistroK270
{
  public:
    QDateTime DT_INI_AP, DT_FIN_AP;
    QString COD_OP_OS, COD_ITEM;
    double QTD_COR_POS = 0;
    double QTD_COR_NEG = 0;
    QString ORIGEM;
    TRegistroK275List RegistroK275;
};

class TRegistroK280
{
  public:
    QDateTime DT_EST;
    QString COD_ITEM;
    double QTD_COR_POS = 0;
    double QTD_COR_NEG = 0;
    TRADuIndEstoque IND_EST = estProprioEmPoderInformante;
    QString COD_PART;
};

// K291, K292, K301 and K302: an item and its quantity.
class TRegistroKItemQtd
{
  public:
    QString COD_ITEM;
    double QTD = 0;
};
using TRegistroK291 = TRegistroKItemQtd;
using TRegistroK292 = TRegistroKItemQtd;
using TRegistroK301 = TRegistroKItemQtd;
using TRegistroK302 = TRegistroKItemQtd;
class TRegistroKItemQtdList : public VUZEvEdidedUvuv<TRegistroKItemQtd>
{
};

class TRegistroK290
{
  public:
    QDateTime DT_INI_OP, DT_FIN_OP;
    QString COD_DOC_OP;
    TRegistroKItemQtdList RegistroK291;
    TRegistroKItemQtdList RegistroK292;
};

class TRegistroK300
{
  public:
    QDateTime DT_PROD;
    TRegistroKItemQtdList RegistroK301;
    TRegistroKItemQtdList RegistroK302;
};

class TRegistroK200List : public VUZEvEdidedUvuv<TRegistroK200>
{
};
class TRegistroK210List : public VUZEvEdidedUvuv<TRegistroK210>
{
};
class TRegistroK220List : public VUZEvEdidedUvuv<TRegistroK220>
{
};
class TRegistroK230List : public VUZEvEdidedUvuv<TRegistroK230>
{
};
class TRegistroK250List : public VUZEvEdidedUvuv<TRegistroK250>
{
};
class TRegistroK260List : public VUZEvEdidedUvuv<TRegistroK260>
{
};
class TRegistroK270List : public VUZEvEdidedUvuv<TRegistroK270>
{
};
class TRegistroK280List : public VUZEvEdidedUvuv<TRegistroK280>
{
};
class TRegistroK290List : public VUZEvEdidedUvuv<TRegistroK290>
{
};
class TRegistroK300List : public VUZEvEdidedUvuv<TRegistroK300>
{
};

class TRegistroK100
{
  public:
    QDateTime DT_INI, DT_FIN;
    TRegistroK200List RegistroK200;
    TRegistroK210List RegistroK210;
    TRegistroK220List RegistroK220;
    TRegistroK230List RegistroK230;
    TRegistroK250List RegistroK250;
    TRegistroK260List RegistroK260;
    TRegistroK270List RegistroK270;
    TRegistroK280List RegistroK280;
    TRegistroK290List RegistroK290;
    TRegistroK300List RegistroK300;
};
class TRegistroK100List : public VUZEvEdidedUvuv<TRegistroK100>
{
};

class TRegistroK001 : public TOpenBlocos
{
  public:
    TRegistroK010 RegistroK010;
    TRegistroK100List RegistroK100;
};

class TRegistroK990
{
  public:
    int64_t QTD_LIN_K = 0;
};

class TBloco_K : public TBlocoEFDArvore<TRegistroK001, TRegistroK990, &TRegistroK990::QTD_LIN_K>
{
  public:
    explicit TBloco_K(TBloco_0 *bloco0 = nullptr);

    TRegistroK001 *GetRegistroK001() const { return m_abertura.get(); }
    TRegistroK990 *GetRegistroK990() const { return m_fechamento.get(); }

    TRegistroK100 *RegistroK100New();
    // Under the last K100 (K235: under its last K230); without the parent
    // each raises rtl::Exception and adds nothing.
    TRegistroK200 *RegistroK200New();
    TRegistroK230 *RegistroK230New();
    TRegistroK235 *RegistroK235New();

    // Version 018 or later with K010 not the complete layout.
    bool FormaReduzida() const;
    // K010 is written (and summarised) from version 017.
    bool GravaRegistroK010() const;

    // K001 writes its whole tree; each writes only when its register exists.
    void WriteRegistroK001();
    void WriteRegistroK990();

  private:
    // A line counted in K990; none for a register of the complete layout
    // only, in the short form.
    bool gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos);
    void writeK100(const TRegistroK100 &r);
    void writeK210(const TRegistroK100 &pai, const TRegistroK210 &r);
    void writeK230(const TRegistroK230 &r);
    void writeItens(const TRegistroEFD &registro, const TRegistroKItemQtdList &itens);
};
