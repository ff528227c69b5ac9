// What the window tells screen readers beyond what its controls say of themselves.
#pragma once

#include <windows.h>

#include <string>

// Screen readers read a control's name from its label; the memo and the list have none beside
// them, so they are given the form's accessible names and descriptions through Dynamic
// Annotation. An empty text is left unsaid.
void annotateName(HWND control, const char* text);
void annotateDescription(HWND control, const char* text);

// UI Automation's notification, which Narrator and NVDA read wherever the focus is; nothing
// where the system has none (before Windows 10 1709).
void announce(HWND control, const std::wstring& text);
