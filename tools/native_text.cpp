#include "native_text.h"

#include <cstdio>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace orbigrid::tools {
namespace {

#ifdef _WIN32

// Not path::string(), which MSVC gives in the ANSI code page, nor u8string(), which libstdc++
// throws on for a lone surrogate, a name that Windows allows.
std::string utf8(std::wstring_view wide) {
  const int wide_size = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, text.data(), size, nullptr, nullptr);
  return text;
}

std::wstring utf16(std::string_view narrow) {
  const int narrow_size = static_cast<int>(narrow.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, narrow.data(), narrow_size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, narrow.data(), narrow_size, text.data(), size);
  return text;
}

// Writes the line to the console, if standard error is one.
bool write_to_console(std::string_view line) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error == INVALID_HANDLE_VALUE || !GetConsoleMode(error, &mode)) return false;
  const std::wstring text = utf16(line) + L"\n";
  DWORD written = 0;
  WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  return true;
}

#endif

}  // namespace

std::string shown_name(const std::filesystem::path& file) {
#ifdef _WIN32
  return utf8(file.native());
#else
  return file.native();
#endif
}

void write_error_line(std::string_view line) {
#ifdef _WIN32
  if (write_to_console(line)) return;
#endif
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace orbigrid::tools
