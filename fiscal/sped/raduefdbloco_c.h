#pragma once
// Block C of the EFD file, the fiscal documents of goods: its opening register
// C001 with the movement indicator, its closing register C990 with the block's
// line count, and one counter per register type for the block 9 summary. The
// registers below C001 come with their own writers; until then the block is
// written in its no-data form and every counter stays 0.
// The component may leave the block open and write its opening register more
// than once for one file; only the first call writes the C001 line.
#include "raducomponente.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"

#include <cstdint>
#include <memory>

class TBloco_0;
class TRADuSPEDFiscal;

class TRegistroC001 : public TOpenBlocos
{
};

class TRegistroC990
{
  public:
    int64_t QTD_LIN_C = 0;
};

class TBloco_C : public TBlocoEFDMoldura
{
  public:
    // The component that owns the block, and block 0.
    explicit TBloco_C(TRADuSPEDFiscal *owner = nullptr, TBloco_0 *bloco0 = nullptr);
    ~TBloco_C() override;

    TRADuSPEDFiscal *Owner() const { return m_owner; }
    TRegistroC001 *GetRegistroC001() const { return m_registroC001.get(); }
    TRegistroC990 *GetRegistroC990() const { return m_registroC990.get(); }

    void CriarRegistros() override;
    void LiberarRegistros() override;
    void LimparRegistros() override;

    // C001 writes its line only while the block has no line yet; each writes
    // only when its register exists.
    void WriteRegistroC001();
    void WriteRegistroC990();

  private:
    void criar();
    void liberar();

    TRADuSPEDFiscal *m_owner;
    std::unique_ptr<TRegistroC001> m_registroC001;
    std::unique_ptr<TRegistroC990> m_registroC990;
};

// The hooks of block C's registers, which arrive with those registers.
class TEventsBloco_C : public TRADuComponent
{
  public:
    explicit TEventsBloco_C(TBloco_C *bloco, TRADuComponent *owner = nullptr)
        : TRADuComponent(owner), m_bloco(bloco)
    {
    }
    TBloco_C *Bloco() const { return m_bloco; }

  private:
    TBloco_C *m_bloco;
};

// The content checks of block C's registers, which arrive with those registers.
class TChecksBloco_C : public TRADuComponent
{
  public:
    explicit TChecksBloco_C(TBloco_C *bloco, TRADuComponent *owner = nullptr)
        : TRADuComponent(owner), m_bloco(bloco)
    {
    }
    TBloco_C *Bloco() const { return m_bloco; }

  private:
    TBloco_C *m_bloco;
};
