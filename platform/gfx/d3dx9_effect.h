#pragma once
// Effect files: a program for the device made from text in memory, whose
// parameters are set by name and whose passes are drawn between Begin and
// End. The text is in this layer's own format (effect_format.md).

#include "platform/gfx/d3d9.h"

struct D3DXMATRIX;
class ID3DXInclude;    // the format has no includes: any handler is ignored
class ID3DXEffectPool; // parameters are never shared: the pool must be null

using D3DXHANDLE = const char*; // a parameter's name

// A preprocessor definition for the file's code; an array of them ends
// with an entry whose Name is null.
struct D3DXMACRO {
    const char* Name;
    const char* Definition;
};

// Begin: leave the device state as the passes leave it.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x00000001;
// Creation: the effect cannot be cloned (none can; accepted for the callers).
constexpr DWORD D3DXFX_NOT_CLONEABLE = 0x00000800;

class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

class ID3DXEffect : public IUnknown {
public:
    // Parameters, by name. A parameter keeps its value until set again and
    // starts at zero; a texture parameter without a texture reads opaque
    // black. A name the file does not declare, or one of another type,
    // gives D3DERR_INVALIDCALL.
    virtual HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
    // Up to the parameter's size (4, 16 or 64 bytes) from its start.
    virtual HRESULT SetValue(D3DXHANDLE hParameter, const void* pData, UINT Bytes) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE hParameter, float f) = 0;

    // Begin gives the number of passes of the technique and, with flags 0,
    // saves the device's render, stage and sampler states and its stage-0
    // texture; End puts them back. The render target is not saved.
    virtual HRESULT Begin(UINT* pPasses, DWORD Flags) = 0;
    // Sets the pass's render states on the device; until EndPass, draws use
    // the pass's program in place of the fixed-function one.
    virtual HRESULT BeginPass(UINT Pass) = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
};

// Reads and compiles an effect file. A text that does not follow the format
// gives D3DXERR_INVALIDDATA, code that does not compile or link E_FAIL; in
// both cases a line goes to the standard error and, when ppCompilationErrors
// is not null, the same text (NUL-terminated) into a new buffer there.
HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataLen,
                         const D3DXMACRO* pDefines, ID3DXInclude* pInclude, DWORD Flags,
                         ID3DXEffectPool* pPool, ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors);
