#pragma once
// Block B of the EFD file, the ISS of taxpayers of the Federal District: its
// opening register B001 with the movement indicator, its closing register B990
// with the block's line count, and one counter per register type for the block
// 9 summary. The registers below B001 come with their own writers; until then
// the block is written in its no-data form and every counter stays 0.
#include "raducomponente.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"

#include <cstdint>
#include <memory>

class TBloco_0;

class TRegistroB001 : public TOpenBlocos
{
};

class TRegistroB990
{
  public:
    int64_t QTD_LIN_B = 0;
};

class TBloco_B : public TBlocoEFDMoldura
{
  public:
    explicit TBloco_B(TBloco_0 *bloco0 = nullptr);
    ~TBloco_B() override;

    TRegistroB001 *GetRegistroB001() const { return m_registroB001.get(); }
    TRegistroB990 *GetRegistroB990() const { return m_registroB990.get(); }

    void CriarRegistros() override;
    void LiberarRegistros() override;
    void LimparRegistros() override;

    // B001 writes its whole tree; each writes only when its register exists.
    void WriteRegistroB001();
    void WriteRegistroB990();

  private:
    void criar();
    void liberar();

    std::unique_ptr<TRegistroB001> m_registroB001;
    std::unique_ptr<TRegistroB990> m_registroB990;
};

// The hooks of block B's registers, which arrive with those registers.
class TEventsBloco_B : public TRADuComponent
{
  public:
    explicit TEventsBloco_B(TBloco_B *bloco, TRADuComponent *owner = nullptr)
        : TRADuComponent(owner), m_bloco(bloco)
    {
    }
    TBloco_B *Bloco() const { return m_bloco; }

  private:
    TBloco_B *m_bloco;
};
