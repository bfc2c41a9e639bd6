# SYNTAX TEST "Packages/Makefile/Makefile.tmLanguage"
CC := gcc
# <- variable.other.makefile
all: main.o
	$(CC) -o app main.o
#^^^^^ meta.scope.target.makefile meta.scope.recipe.makefile
clean:
# <- meta.scope.target.makefile
