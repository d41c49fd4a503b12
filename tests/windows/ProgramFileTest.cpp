// What the program file's manifest asks of Windows, checked in a process that
// carries the program's manifest and icon: common controls version 6,
// per-monitor awareness of dots per inch, and no elevation.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The identity of the assembly that supplies comctl32.dll to this process;
// empty when the system's default one does.
std::wstring CommonControlsAssembly() {
  ACTCTX_SECTION_KEYED_DATA data{};
  data.cbSize = sizeof data;
  if (!FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &data))
    return {};
  SIZE_T size = 0;
  QueryActCtxW(0, data.hActCtx, &data.ulAssemblyRosterIndex,
               AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
  std::vector<char> buffer(size);
  std::wstring identity;
  if (QueryActCtxW(0, data.hActCtx, &data.ulAssemblyRosterIndex,
                   AssemblyDetailedInformationInActivationContext, buffer.data(), size, &size))
    identity =
        reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION *>(buffer.data())
            ->lpAssemblyEncodedAssemblyIdentity;
  ReleaseActCtx(data.hActCtx);
  return identity;
}

TEST(ProgramFile, UsesCommonControlsVersion6) {
  const std::wstring identity = CommonControlsAssembly();
  EXPECT_NE(identity.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos);
  EXPECT_NE(identity.find(L"version=\"6."), std::wstring::npos);
}

TEST(ProgramFile, IsAwareOfEachMonitorsDpi) {
  // Wine tells no version 2 from version 1; Windows does.
  const DPI_AWARENESS_CONTEXT context = GetThreadDpiAwarenessContext();
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(context), DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST(ProgramFile, RunsAsInvoker) {
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
  SIZE_T written = 0;
  if (!QueryActCtxW(QUERY_ACTCTX_FLAG_USE_ACTIVE_ACTCTX, nullptr, nullptr,
                    RunlevelInformationInActivationContext, &runLevel, sizeof runLevel, &written))
    GTEST_SKIP() << "this system does not report the requested run level (error " << GetLastError()
                 << ")";
  EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(runLevel.UiAccess, 0u);
}

TEST(ProgramFile, CarriesTheIconInEverySize) {
  for (int size : {16, 32, 48, 256}) {
    const HANDLE icon =
        LoadImageW(GetModuleHandleW(nullptr), L"IDI_PELORIX", IMAGE_ICON, size, size, 0);
    ASSERT_NE(icon, nullptr) << size << " pixels";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));
  }
}

} // namespace
