-- SYNTAX TEST "Packages/Lua/Lua.tmLanguage"
local function area(w, h)
-- <- keyword.control.lua
--    ^^^^^^^^ keyword.control.lua
--             ^^^^ entity.name.function.lua
  return w * h -- product
--^^^^^^ keyword.control.lua
--             ^^^^^^^^^^ comment.line.double-dash.lua
end
