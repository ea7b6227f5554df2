"""Generators of Vorine's art and sound (run tools/generate_content.py)."""
