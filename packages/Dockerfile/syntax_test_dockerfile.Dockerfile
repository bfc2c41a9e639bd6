# SYNTAX TEST "Packages/Dockerfile/Dockerfile.tmLanguage"
FROM debian:12
# <- keyword.other.special-method.dockerfile
RUN apt-get update # refresh
# <- keyword.other.special-method.dockerfile
