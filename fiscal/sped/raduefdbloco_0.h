#pragma once
// Block 0 of the EFD file: the taxpayer and the period (0000), the opening
// register 0001 with the complementary data, accountant, participants, units,
// items and the other tables, and the closing register 0990. The other blocks
// read it: 0000 carries the layout version that changes their formats, and
// blocks C and G look items up in the 0200 list.
//
// Content checks go to OnError and the block goes on; nothing here raises
// while writing.
#include "raducomponente.h"
#include "raduefdconversao.h"
#include "raduefdeventos.h"
#include "raduspedbase.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

class TLinhaEFD;
struct TRegistroEFD;

// COD_FIN of 0000.
enum TRADuCodFinalidade { raCodFinOriginal, raCodFinSubstituto };
// IND_PERFIL of 0000, written A to D.
enum TRADuPerfil { pfPerfilA, pfPerfilB, pfPerfilC, pfPerfilD };
// IND_ATIV of 0000.
enum TRADuIndicadorAtividade { atIndustrial, atOutros };
// TIPO_ITEM of 0200, written 00 to 10 and 99.
enum TRADuTipoItem {
    tiMercadoriaRevenda,
    tiMateriaPrima,
    tiEmbalagem,
    tiProdutoEmProcesso,
    tiProdutoAcabado,
    tiSubproduto,
    tiProdutoIntermediario,
    tiMaterialUsoConsumo,
    tiAtivoImobilizado,
    tiServicos,
    tiOutrosInsumos,
    tiOutras
};
// The two-digit code of TIPO_ITEM; empty outside the enumeration.
QString TextoTipoItem(TRADuTipoItem AValor);

class TRegistro0000
{
  public:
    TRADuVersaoLeiaute COD_VER = vlVersao001;
    TRADuCodFinalidade COD_FIN = raCodFinOriginal;
    QDate DT_INI;
    QDate DT_FIN;
    QString NOME;
    QString CNPJ;
    QString CPF;
    QString UF;
    QString IE;
    int COD_MUN = 0;
    QString IM;
    QString SUFRAMA;
    TRADuPerfil IND_PERFIL = pfPerfilA;
    TRADuIndicadorAtividade IND_ATIV = atIndustrial;
};

class TRegistro0002
{
  public:
    QString CLAS_ESTAB_IND;
};

class TRegistro0005
{
  public:
    QString FANTASIA, CEP, END, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
};

class TRegistro0015
{
  public:
    QString UF_ST, IE_ST;
};

class TRegistro0100
{
  public:
    QString NOME, CPF, CRC, CNPJ, CEP, END, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
    int COD_MUN = 0;
};

class TRegistro0175
{
  public:
    QDate DT_ALT;
    QString NR_CAMPO, CONT_ANT;
};
class TRegistro0175List : public VUZEvEdidedUvuv<TRegistro0175>
{
};

class TRegistro0150
{
  public:
    QString COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE;
    int COD_MUN = 0;
    QString SUFRAMA, END, NUM, COMPL, BAIRRO;
    TRegistro0175List Registro0175;
};

class TRegistro0190
{
  public:
    QString UNID, DESCR;
};

class TRegistro0205
{
  public:
    QString DESCR_ANT_ITEM;
    QDate DT_INI, DT_FIM;
    QString COD_ANT_ITEM;
};
class TRegistro0206
{
  public:
    QString COD_COMB;
};
class TRegistro0210
{
  public:
    QString COD_ITEM_COMP;
    double QTD_COMP = 0;
    double PERDA = 0;
};
class TRegistro0220
{
  public:
    QString UNID_CONV;
    double FAT_CONV = 0;
    QString COD_BARRA;
};
class TRegistro0221
{
  public:
    QString COD_ITEM_ATOMICO;
    double QTD_CONTIDA = 0;
};
class TRegistro0205List : public VUZEvEdidedUvuv<TRegistro0205>
{
};
class TRegistro0206List : public VUZEvEdidedUvuv<TRegistro0206>
{
};
class TRegistro0210List : public VUZEvEdidedUvuv<TRegistro0210>
{
};
class TRegistro0220List : public VUZEvEdidedUvuv<TRegistro0220>
{
};
class TRegistro0221List : public VUZEvEdidedUvuv<TRegistro0221>
{
};

class TRegistro0200
{
  public:
    QString COD_ITEM, DESCR_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV;
    TRADuTipoItem TIPO_ITEM = tiMercadoriaRevenda;
    QString COD_NCM, EX_IPI, COD_GEN, COD_LST;
    QVariant ALIQ_ICMS; // empty, or the rate
    QString CEST;
    TRegistro0205List Registro0205;
    TRegistro0206List Registro0206;
    TRegistro0210List Registro0210;
    TRegistro0220List Registro0220;
    TRegistro0221List Registro0221;
};

class TRegistro0305
{
  public:
    QString COD_CCUS, FUNC;
    int64_t VIDA_UTIL = 0;
};

class TRegistro0300
{
  public:
    QString COD_IND_BEM;
    int IDENT_MERC = 0;
    QString DESCR_ITEM, COD_PRNC, COD_CTA;
    double NR_PARC = 0;
    // Built with the register; a caller may free it, and then no 0305 line is written.
    std::unique_ptr<TRegistro0305> Registro0305 = std::make_unique<TRegistro0305>();
};

class TRegistro0400
{
  public:
    QString COD_NAT, DESCR_NAT;
};
class TRegistro0450
{
  public:
    QString COD_INF, TXT;
};
class TRegistro0460
{
  public:
    QString COD_OBS, TXT;
};
class TRegistro0500
{
  public:
    QDate DT_ALT;
    QString COD_NAT_CC, IND_CTA, NIVEL, COD_CTA, NOME_CTA;
};
class TRegistro0600
{
  public:
    QDate DT_ALT;
    QString COD_CCUS, CCUS;
};

class TRegistro0015List : public VUZEvEdidedUvuv<TRegistro0015>
{
};
class TRegistro0150List : public VUZEvEdidedUvuv<TRegistro0150>
{
};
class TRegistro0190List : public VUZEvEdidedUvuv<TRegistro0190>
{
};
class TRegistro0200List : public VUZEvEdidedUvuv<TRegistro0200>
{
};
class TRegistro0300List : public VUZEvEdidedUvuv<TRegistro0300>
{
};
class TRegistro0400List : public VUZEvEdidedUvuv<TRegistro0400>
{
};
class TRegistro0450List : public VUZEvEdidedUvuv<TRegistro0450>
{
};
class TRegistro0460List : public VUZEvEdidedUvuv<TRegistro0460>
{
};
class TRegistro0500List : public VUZEvEdidedUvuv<TRegistro0500>
{
};
class TRegistro0600List : public VUZEvEdidedUvuv<TRegistro0600>
{
};

class TRegistro0001 : public TOpenBlocos
{
  public:
    TRegistro0005 Registro0005;
    TRegistro0100 Registro0100;
    TRegistro0015List Registro0015;
    TRegistro0150List Registro0150;
    TRegistro0190List Registro0190;
    TRegistro0200List Registro0200;
    TRegistro0300List Registro0300;
    TRegistro0400List Registro0400;
    TRegistro0450List Registro0450;
    TRegistro0460List Registro0460;
    TRegistro0500List Registro0500;
    TRegistro0600List Registro0600;
};

class TRegistro0990
{
  public:
    int64_t QTD_LIN_0 = 0;
};

class TBloco_0 : public TRADuSPED
{
  public:
    TBloco_0();
    ~TBloco_0() override;

    TRegistro0000 *GetRegistro0000() const { return m_registro0000.get(); }
    TRegistro0001 *GetRegistro0001() const { return m_registro0001.get(); }
    TRegistro0002 *GetRegistro0002() const { return m_registro0002.get(); }
    TRegistro0990 *GetRegistro0990() const { return m_registro0990.get(); }

    TRegistro0190 *Registro0190New();
    TRegistro0200 *Registro0200New();
    // Whether an item of the 0200 list has that COD_ITEM. Answered from an
    // index of the codes that takes in the items added or filled since the
    // last question, so asking once per document line stays linear.
    bool ExisteCodigoItem(const QString &ACodigo) const;

    // The layout version of register 0000 (001 without one).
    TRADuVersaoLeiaute VersaoLeiaute() const;
    // Register 0002 is written for periods from 2020 of an industrial
    // establishment (IND_ATIV 0) when the register exists.
    bool GravaRegistro0002() const;

    // Lines written per register type 0005 to 0600, in the summary's order.
    const TContadoresEFD &Contadores() const { return m_contadores; }

    void CriarRegistros() override;
    void LiberarRegistros() override;

    // Each writes only when its register exists; 0001 writes its whole tree.
    void WriteRegistro0000();
    void WriteRegistro0001();
    void WriteRegistro0990();

    // Before and After hooks may set a text that is written as a line of its
    // own, not counted in QTD_LIN_0; the OnWrite hooks may change the line.
    // For 0200, 0206, 0500 and 0600 Before and After run once per list (only
    // when it has items), OnWrite once per line.
    TWriteRegistroEvent OnBeforeWriteRegistro0000, OnBeforeWriteRegistro0200, OnBeforeWriteRegistro0206,
        OnBeforeWriteRegistro0500, OnBeforeWriteRegistro0600, OnBeforeWriteRegistro0990;
    TWriteRegistroEvent OnWriteRegistro0000, OnWriteRegistro0200, OnWriteRegistro0206, OnWriteRegistro0500,
        OnWriteRegistro0600, OnWriteRegistro0990;
    TWriteRegistroEvent OnAfterWriteRegistro0000, OnAfterWriteRegistro0200, OnAfterWriteRegistro0206,
        OnAfterWriteRegistro0500, OnAfterWriteRegistro0600, OnAfterWriteRegistro0990;

  private:
    void criar();
    void liberar();
    // Writes a register's line when it exists for the version and period,
    // through its OnWrite hook, and counts it; false when not written.
    bool gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos,
                const TWriteRegistroEvent *onWrite = nullptr);
    void write0005();
    void write0100();
    void write0150(const TRegistro0150 &r);
    void write0200(TRegistro0200 &r);
    void write0300(const TRegistro0300 &r);

    std::unique_ptr<TRegistro0000> m_registro0000;
    std::unique_ptr<TRegistro0001> m_registro0001;
    std::unique_ptr<TRegistro0002> m_registro0002;
    std::unique_ptr<TRegistro0990> m_registro0990;
    TContadoresEFD m_contadores;

    // The index of ExisteCodigoItem: the codes of the items taken in, how many
    // items were looked at, and those that had no code yet then.
    mutable QSet<QString> m_codigosItem;
    mutable int m_itensIndexados = 0;
    mutable QList<int> m_itensSemCodigo;
    mutable const TRegistro0200List *m_listaIndexada = nullptr;
};

// The hooks of block 0 as a set a program fills: each setter keeps the
// handler and hands it to the block's hook of the same name.
class TEventsBloco_0 : public TRADuComponent
{
  public:
    explicit TEventsBloco_0(TBloco_0 *bloco, TRADuComponent *owner = nullptr)
        : TRADuComponent(owner), m_bloco(bloco)
    {
    }

#define RADU_EVENTOS_REGISTRO_0(Reg)                                                                         \
    RADU_EVENTO_EFD_NO_BLOCO(OnBeforeWriteRegistro##Reg)                                                     \
    RADU_EVENTO_EFD_NO_BLOCO(OnWriteRegistro##Reg)                                                           \
    RADU_EVENTO_EFD_NO_BLOCO(OnAfterWriteRegistro##Reg)

    RADU_EVENTOS_REGISTRO_0(0000)
    RADU_EVENTOS_REGISTRO_0(0200)
    RADU_EVENTOS_REGISTRO_0(0206)
    RADU_EVENTOS_REGISTRO_0(0500)
    RADU_EVENTOS_REGISTRO_0(0600)
    RADU_EVENTOS_REGISTRO_0(0990)

#undef RADU_EVENTOS_REGISTRO_0

  private:
    TBloco_0 *m_bloco;
};
