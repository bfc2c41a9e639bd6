// The global menu is seen only through a menu-proxy library that is already
// loaded, here a stand-in, and never when UBUNTU_MENUPROXY is set empty.

#include <dlfcn.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/desktop_integration/global_menu.h"

namespace {

TEST(global_menu, only_an_already_loaded_proxy_that_answers_counts) {
    unsetenv("UBUNTU_MENUPROXY");
    EXPECT_FALSE(px_global_menu_available()) << "the library must not be loaded by asking";
    EXPECT_EQ(dlopen("libappmenu.so", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    ASSERT_NE(dlopen(APPMENU_STUB, RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
    EXPECT_TRUE(px_global_menu_available());
    setenv("UBUNTU_MENUPROXY", "", 1);
    EXPECT_FALSE(px_global_menu_available());
    setenv("UBUNTU_MENUPROXY", "1", 1);
    EXPECT_TRUE(px_global_menu_available());
    unsetenv("UBUNTU_MENUPROXY");
}

}  // namespace
