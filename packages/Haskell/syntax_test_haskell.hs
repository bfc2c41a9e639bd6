-- SYNTAX TEST "Packages/Haskell/Haskell.corvane-syntax"
{-# LANGUAGE OverloadedStrings #-}
-- <- meta.preprocessor.pragma.haskell
--  ^^^^^^^^ keyword.other.preprocessor.haskell
module Data.Tally where
-- <- keyword.other.module.haskell
--     ^^^^^^^^^^ entity.name.namespace.haskell
import qualified Data.Map as M
-- <- keyword.other.import.haskell
--     ^^^^^^^^^ keyword.other.qualified.haskell
tally :: [String] -> M.Map String Int
-- <- entity.name.function.haskell
--    ^^ keyword.operator.double-colon.haskell
--        ^^^^^^ storage.type.haskell
tally ws = foldr (\w -> M.insertWith (+) w 1) M.empty ws -- count
--                                         ^ constant.numeric.haskell
--                                                       ^^^^^^^^ comment.line.double-dash.haskell
data Shape = Circle Double | Square Double deriving Show
-- <- keyword.other.declaration.haskell
--   ^^^^^ entity.name.type.haskell
--                                         ^^^^^^^^ keyword.control.haskell
greeting = "hi\n" ++ show 'x' {- a {- nested -} comment -} ++ "ok"
--         ^^^^^^ string.quoted.double.haskell
--            ^^ constant.character.escape.haskell
--                        ^^^ string.quoted.single.haskell
--                            ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.block.haskell
go' = go'' 'a' -- primes
-- <- - string
--  ^ - string
--         ^^^ string.quoted.single.haskell
