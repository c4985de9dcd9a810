// Basic types of the platform: result codes, the one-byte boolean and fixed-width integers.
#pragma once

#include <cstdint>

// Signed 32-bit result codes: 0 is success, negative is failure.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr bool YaxSucceeded(HRESULT iCode) { return iCode >= 0; }
inline constexpr bool YaxFailed(HRESULT iCode) { return iCode < 0; }

using YaxBoolean = unsigned char;  // one byte, as stored in records
inline constexpr YaxBoolean YaxTrue = 1;
inline constexpr YaxBoolean YaxFalse = 0;

using YaxULONG32 = std::uint32_t;
using YaxLONG32 = std::int32_t;
